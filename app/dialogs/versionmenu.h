#pragma once

#include <QMenu>

//! A menu of version actions ("v1", "v12", ...), ordered by the number after "v"; when it holds
//! more than ten, they are grouped into sub-menus of tens ("v1 - v9", "v10 - v19", ...).
class VersionMenu : public QMenu {
    Q_OBJECT

public:
    explicit VersionMenu(QWidget* parent = nullptr);

    //! Replaces the menu's entries with the actions, ordered and grouped.
    void setVersionActions(const QList<QAction*>& actions);

    //! The number after "v" in the action's text (-1 without one).
    static int versionNumber(const QString& text);
};
