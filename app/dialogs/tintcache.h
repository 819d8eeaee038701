#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

//! Icons tinted with one colour: the image at a path (SVG rendered) scaled to a size, every
//! pixel given the colour and keeping its alpha. Images and pixmaps are cached apart, by path,
//! size and colour, so repeated paints render nothing again.
class TintCache {
public:
    static QImage tinted(const QString& path, QSize size, const QColor& colour);
    static QPixmap tintedPixmap(const QString& path, QSize size, const QColor& colour);

    //! The cache key of the arguments.
    static QString key(const QString& path, QSize size, const QColor& colour);
    //! How many images and pixmaps are cached.
    static int cachedCount();
};
