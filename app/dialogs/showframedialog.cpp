/*
 * Shows one picture scaled to the window, taken from the caller, a local file or the thumbnail
 * cache. Both constructors first call build(), which puts up the placeholder, and then reach
 * showImage() directly or through askCache(). The running retry timer is itself the waiting state:
 * askCache() stops it on success or failure, and waitingForImage() reads nothing else.
 */
#include "app/dialogs/showframedialog.h"

#include "app/media/thumbnailcache.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && ("http" == scheme || "https" == scheme);
}

QPixmap placeholder() {
    QSvgRenderer svg{QString(ShowFrameDialog::placeholderPath())};
    QPixmap out(96, 96);
    // A new pixmap's content is undefined, so it is cleared before the SVG is drawn over it.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    svg.render(&painter);
    return out;
}

} // namespace

ShowFrameDialog::ShowFrameDialog(QWidget* parent, QString& url, QString& title)
    : QDialog(parent)
    , _url(url) {
    build(title);
    if (isWebAddress(url)) {
        _retry = new QTimer(this);
        _retry->setInterval(2000);
        connect(_retry, &QTimer::timeout, this, &ShowFrameDialog::askCache);
        // The picture is taken as soon as its download ends; the timer is the fallback.
        connect(TheThumbnailCache(), &ThumbnailCache::downloadEnded, this,
                [this](const QString& ended) {
                    if (waitingForImage() && ended == _url) {
                        askCache();
                    }
                });
        // Started before the first question, because askCache() stops the timer when the picture
        // is already cached. In the other order the polling would go on after the picture was
        // shown.
        _retry->start();
        askCache();
    } else {
        // A file that can't be read gives a null image; showImage() then does nothing and the
        // placeholder stays.
        _image = QImage(url);
        showImage();
    }
}

ShowFrameDialog::ShowFrameDialog(QWidget* parent, QImage& image, QString& title)
    : QDialog(parent)
    , _image(image) {
    build(title);
    showImage();
}

void ShowFrameDialog::build(const QString& title) {
    setObjectName("ShowFrameDialog");
    setModal(true);
    setWindowTitle(title);
    setStyleSheet("background-color:black");
    setMinimumSize(400, 225);
    resize(400, 300);
    _picture = new QLabel(this);
    _picture->setObjectName("frameLabel");
    _picture->setAlignment(Qt::AlignCenter);
    // A label holding a pixmap asks for at least the pixmap's size. This explicit minimum
    // overrides that, so the window can be made smaller again after the picture has grown with it.
    _picture->setMinimumSize(1, 1);
    _picture->setPixmap(placeholder());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_picture);
}

bool ShowFrameDialog::waitingForImage() const {
    // There is no timer for a local file or a picture from the caller, so the answer is false for
    // them.
    return _retry && _retry->isActive();
}

QString ShowFrameDialog::failureText() {
    return tr("Could not load the frame");
}

void ShowFrameDialog::askCache() {
    ThumbnailCache* cache = TheThumbnailCache();
    // A null image alone doesn't mean failure: unless the cache also reports the address as
    // failed, the timer keeps running and asks again.
    _image = cache->getThumbnailFromCache(true, _url, nullptr, 1, false);
    if (!_image.isNull()) {
        _retry->stop();
        showImage();
    } else if (cache->thumbnailFailed(true, _url)) {
        // Said once; asking again would bring the same answer.
        _retry->stop();
        _failed = true;
        _picture->setPixmap(QPixmap());
        _picture->setStyleSheet("color: white");
        _picture->setText(failureText());
    }
}

void ShowFrameDialog::showImage() {
    if (_image.isNull()) {
        return;
    }
    // Scales from the untouched _image each time, so repeated resizing doesn't add up blur.
    _picture->setPixmap(QPixmap::fromImage(
        _image.scaled(_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ShowFrameDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Fits the picture to the new size. While the placeholder or the failure text is up, _image is
    // null and they stay as they are.
    showImage();
}
