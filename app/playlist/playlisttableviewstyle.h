#pragma once

#include <QProxyStyle>

//! The style of a playlist table: the drop indicator spans the whole row, from the left edge to
//! five pixels short of the right one, whatever column the pointer is over.
class PlaylistTableViewStyle : public QProxyStyle {
public:
    explicit PlaylistTableViewStyle(QStyle* style = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
