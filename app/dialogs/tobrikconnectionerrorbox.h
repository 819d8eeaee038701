#pragma once

#include "app/dialogs/tobrikmessagebox.h"

#include <functional>

//! The box a session connection error is shown in: the title, the text, a "Help" button that
//! writes to the support address and "OK". Run with `exec()`.
class TobrikConnectionErrorBox : public TobrikMessageBox {
    Q_OBJECT

public:
    TobrikConnectionErrorBox(QWidget* parent, const QString& title, const QString& text);

    int exec() override;

    QString title() const { return _title; }
    QString text() const { return _text; }

    //! Test only: sees the box instead of it being shown.
    static std::function<void(TobrikConnectionErrorBox& box)> shownForTests;

private:
    QString _title;
    QString _text;
};
