#pragma once

#include <QLabel>

//! A label that shows its text elided to its width, with the whole text as its tool tip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    ElidedLabel(QWidget* parent, Qt::WindowFlags flags);

    //! A clickable label shows the pointing hand and emits clicked() on a left-button release.
    void setClickable(bool on);
    bool isClickable() const { return _clickable; }

    //! Shows `text` elided at its end to the label's width; the tool tip holds all of it.
    void setText(const QString& text);
    //! The whole text, as given to setText.
    QString fullText() const { return _fullText; }

    //! Any width down to none: the text is elided to what is left.
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateElidedText();

    QString _fullText;
    //! The shown text was elided from `_fullText` at the label's width (a resize elides it
    //! again).
    bool _elided = false;
    bool _clickable = false;
};
