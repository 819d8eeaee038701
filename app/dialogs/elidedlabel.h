#pragma once

#include <QLabel>

//! A label that shows its text elided to its width, with the whole text as its tool tip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    //! Shows `text` elided at its end to the label's width; the tool tip holds all of it.
    void setText(const QString& text);
    //! The whole text, as given to setText.
    QString fullText() const { return _fullText; }

    //! Any width down to none: the text is elided to what is left.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateElidedText();

    QString _fullText;
};
