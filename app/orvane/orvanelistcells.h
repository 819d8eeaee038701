#pragma once

#include "app/orvane/orvanerecords.h"

#include <QString>
#include <QWidget>

class QLabel;
class Ui_OrvaneListCellList;
class Ui_OrvaneListCellReview;
class Ui_OrvaneListCellProject;

//! A version list's row on page 5: its icon and name; a double click opens its versions,
//! "Add To Session" adds them all (once per row).
class OrvaneListCellList : public QWidget {
    Q_OBJECT

public:
    OrvaneListCellList(QWidget* parent, OrvaneListItem& item);
    ~OrvaneListCellList() override;
    void updateUI();

    QString listId;
    QString name;
    bool isOpen = false;
    bool addEnabled = true;

public slots:
    void on_addToSessionButton_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui_OrvaneListCellList* ui = nullptr;
};

//! A review session's row on page 3, as the list row.
class OrvaneListCellReview : public QWidget {
    Q_OBJECT

public:
    OrvaneListCellReview(QWidget* parent, OrvaneReviewItem& item);
    ~OrvaneListCellReview() override;
    void updateUI();

    QString reviewId;
    QString name;
    bool isOpen = false;
    bool addEnabled = true;

public slots:
    void on_addToSessionButton_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui_OrvaneListCellReview* ui = nullptr;
};

//! A project's row on page 0: its thumbnail and name; a double click opens its menu.
class OrvaneListCellProject : public QWidget {
    Q_OBJECT

public:
    OrvaneListCellProject(QWidget* parent, OrvaneProject& project);
    ~OrvaneListCellProject() override;
    void updateUI();

    OrvaneProject project;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Ui_OrvaneListCellProject* ui = nullptr;
};

//! The thumbnail address of a component or entity id: SERVER/component/thumbnail with the id,
//! the user, the key (each percent-encoded) and size 141 (`path` "/component/get" and size 701
//! for the full image).
QString orvaneThumbnailRequest(const QString& id, const QString& path = "/component/thumbnail",
                               int size = 141);
//! The picture of a resource path through the thumbnail cache (`keyWithoutQuery` as given).
QImage orvaneResourceImage(const QString& path, bool keyWithoutQuery);
//! Whether this user may add to the playlist now (outside a sync session, as its host, or as a
//! guest allowed to control).
bool orvaneUserMayAdd();
