#pragma once

#include <QString>
#include <QWidget>

class QLabel;

//! The page the viewer area shows while no media can be shown: the program's logo, a background
//! text below it and an instruction text under that. A mouse-button release over it is reported
//! by `released()`.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    explicit SplashScreen(QWidget* parent = nullptr);

    void setBackgroundText(QString& text);
    void setInstuctionText(QString& text);
    QString backgroundText() const;
    QString instructionText() const;
    QLabel* logoLabel() const { return _logo; }

    static const char* logoPath() { return ":/Resources/splashLogo.svg"; }

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* _logo = nullptr;
    QLabel* _background = nullptr;
    QLabel* _instruction = nullptr;
};
