/*
 * Sorts version actions by number and, for long lists, spreads them over sub-menus created on
 * demand.
 */
#include "app/dialogs/versionmenu.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

VersionMenu::VersionMenu(QWidget* parent)
    : QMenu(parent) {
    setObjectName("VersionMenu");
}

int VersionMenu::versionNumber(const QString& text) {
    // Not anchored: "shot_v012" gives 12, and the first "v" directly followed by digits counts.
    static const QRegularExpression number("[vV](\\d+)");
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void VersionMenu::setVersionActions(const QList<QAction*>& actions) {
    // clear() deletes actions that this menu owns and no other widget shows, so the given actions
    // need another owner.
    clear();
    QList<QAction*> ordered = actions;
    // Stable, so equal numbers keep the caller's order; texts without a number (-1) come first.
    std::stable_sort(ordered.begin(), ordered.end(), [](QAction* a, QAction* b) {
        return versionNumber(a->text()) < versionNumber(b->text());
    });
    if (ordered.size() <= 10) {
        addActions(ordered);
        return;
    }
    std::map<int, QMenu*> tens;
    for (QAction* action : ordered) {
        // 25 falls into group 2, "v20 - v29"; -1 is raised to 0 and joins "v1 - v9".
        const int ten = std::max(0, versionNumber(action->text())) / 10;
        QMenu*& group = tens[ten];
        if (!group) {
            group = addMenu(QString("v%1 - v%2").arg(std::max(1, ten * 10)).arg(ten * 10 + 9));
        }
        group->addAction(action);
    }
}
