#pragma once

#include <QKeySequence>
#include <QString>

//! The keyboard shortcut of one main-window menu action.
struct KeyboardShortCut {
    QString name;          //!< the action's object name; the key of the entry
    QString description;   //!< the parent-menu text of the action's menu and the action's text
    QKeySequence sequence; //!< empty for none
};
