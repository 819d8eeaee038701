#pragma once

#include <QColor>
#include <QFont>

//! How subtitles are drawn over the viewer. The repaint passes the defaults: white text with a
//! 2-pixel black outline, 4.5 % of the image height, margins from the image size.
struct SubtitleStyle {
    QFont font;
    QColor textColour = Qt::white;
    QColor outlineColour = QColor(0, 0, 0, 255);
    //! Half-width of the outline in pixels; 0 or less draws none.
    double outlineWidth = 2.0;
    //! Pixel size as a fraction of the image height on screen; 0 or less keeps the font's.
    double fontHeightFraction = 0.045;
    //! Pixels from the image's bottom edge to the last line; 0 or less: 6 % of the height.
    double bottomMargin = 0.0;
    //! Pixels on each side of the wrap width; 0 or less: 5 % of the image width.
    double sideMargin = 0.0;
    double lineSpacing = 1.0;
};
