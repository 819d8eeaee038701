/*
 * Widens the drop indicator of an item view to the whole row and hands other primitives to the
 * proxied style unchanged.
 */
#include "app/playlist/playlisttableviewstyle.h"

#include <QStyleOption>
#include <QWidget>

PlaylistTableViewStyle::PlaylistTableViewStyle(QStyle* style)
    : QProxyStyle(style) {}

void PlaylistTableViewStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                           QPainter* painter, const QWidget* widget) const {
    if (PE_IndicatorItemViewItemDrop == element && option && !option->rect.isNull() && widget) {
        // The option is const, so a copy is widened: in a 300 pixel wide widget it runs from 0 to
        // 295.
        QStyleOption wide(*option);
        wide.rect.setLeft(0);
        wide.rect.setRight(widget->width() - 5);
        QProxyStyle::drawPrimitive(element, &wide, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
