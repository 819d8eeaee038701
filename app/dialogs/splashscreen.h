#pragma once

#include <QString>
#include <QWidget>

class QLabel;

//! The page the viewer area shows while no media can be shown: a background text in the middle
//! and an instruction text below it. Until the common dialogs are built it shows just the two
//! texts; a mouse-button release over it is reported by `released()`.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    explicit SplashScreen(QWidget* parent = nullptr);

    void setBackgroundText(QString& text);
    void setInstuctionText(QString& text);
    QString backgroundText() const;
    QString instructionText() const;

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* _background = nullptr;
    QLabel* _instruction = nullptr;
};
