#include "app/dialogs/splashscreen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

//! The program's logo drawn for the screen's pixel ratio.
QPixmap logoPixmap(qreal ratio) {
    QSvgRenderer svg{QString(SplashScreen::logoPath())};
    const QSize size = svg.defaultSize();
    QPixmap out(size * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return out;
}

} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName("SplashScreen");
    // The window's style sheet rules the palettes below it, so the page's colours are a style
    // sheet too.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("SplashScreen { background-color: rgb(27,27,27); } "
                  "QLabel { color: rgb(200,200,200); }");
    _logo = new QLabel(this);
    _logo->setObjectName("logoLabel");
    _logo->setAlignment(Qt::AlignCenter);
    // The logo is drawn when the page is first shown (showEvent): a start that opens a movie
    // shows the viewer instead.
    // A narrow viewer clips the logo rather than widening the window.
    _logo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _background = new QLabel(this);
    _background->setAlignment(Qt::AlignCenter);
    _background->setWordWrap(true);
    QFont large = _background->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    _background->setFont(large);
    _instruction = new QLabel(this);
    _instruction->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _instruction->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_logo);
    layout->addSpacing(24);
    layout->addWidget(_background);
    layout->addWidget(_instruction);
    layout->addStretch(1);
}

void SplashScreen::showEvent(QShowEvent* event) {
    if (_logo->pixmap().isNull()) {
        _logo->setPixmap(logoPixmap(devicePixelRatioF()));
        // The page was laid out for an empty logo as it was shown: laid out again now, the
        // logo has its height before the first paint.
        layout()->activate();
    }
    QWidget::showEvent(event);
}

void SplashScreen::setBackgroundText(QString& text) {
    if (_background->text() != text) {
        _background->setText(text);
    }
}

void SplashScreen::setInstuctionText(QString& text) {
    if (_instruction->text() != text) {
        _instruction->setText(text);
    }
}

QString SplashScreen::backgroundText() const {
    return _background->text();
}

QString SplashScreen::instructionText() const {
    return _instruction->text();
}

void SplashScreen::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    emit released();
}
