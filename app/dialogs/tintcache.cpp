/*
 * Renders an icon at the asked size, recolours it and remembers the result. tinted() and
 * tintedPixmap() work alike: they build a key, look in their own table, and call render() only on
 * a miss. The tables are function-local statics, created at first use.
 */
#include "app/dialogs/tintcache.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QHash<QString, QImage>& images() {
    static QHash<QString, QImage> cache;
    return cache;
}

QHash<QString, QPixmap>& pixmaps() {
    static QHash<QString, QPixmap> cache;
    return cache;
}

QImage render(const QString& path, QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // New image memory is undefined. Clearing it also means that a path that can't be loaded
    // yields a fully transparent icon, which is cached like any other.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (path.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgRenderer svg(path);
        // Fills the whole size without keeping the proportions, as the bitmap branch does.
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        painter.drawImage(QRect(QPoint(0, 0), size), QImage(path));
    }
    // SourceIn replaces the colour and multiplies the alphas, so the icon has to be drawn first.
    // An opaque red over a pixel of alpha 128 gives red at 128.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

QString TintCache::key(const QString& path, QSize size, const QColor& colour) {
    // An opaque red at 16x16 gives "path|16x16|#ffff0000". The alpha is part of the name, so
    // colours that differ only in opacity get separate entries.
    return QString("%1|%2x%3|%4")
        .arg(path)
        .arg(size.width())
        .arg(size.height())
        .arg(colour.name(QColor::HexArgb));
}

QImage TintCache::tinted(const QString& path, QSize size, const QColor& colour) {
    const QString k = key(path, size, colour);
    auto it = images().find(k);
    if (it == images().end()) {
        it = images().insert(k, render(path, size, colour));
    }
    // Returns an implicitly shared copy: cheap to hand out, and painting on it detaches it from
    // the cached one.
    return *it;
}

QPixmap TintCache::tintedPixmap(const QString& path, QSize size, const QColor& colour) {
    const QString k = key(path, size, colour);
    auto it = pixmaps().find(k);
    if (it == pixmaps().end()) {
        // Renders directly and not through tinted(), so a pixmap request adds nothing to the image
        // table.
        it = pixmaps().insert(k, QPixmap::fromImage(render(path, size, colour)));
    }
    return *it;
}

int TintCache::cachedCount() {
    // An icon requested in both forms counts twice.
    return static_cast<int>(images().size() + pixmaps().size());
}
