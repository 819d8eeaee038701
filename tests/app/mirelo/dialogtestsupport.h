#pragma once

// Driving the asset-service windows as a user does. Most of them run modal loops of their own
// (the sign-in window, the busy indicators, the prompts), so a case sets up what the user will
// do once a window shows (`when`) and then opens it; each step acts once, inside whichever loop
// is running, and never waits itself.

#include "app/core/applicationstate.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/whatisnewdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace mirelotest {

//! Steps that wait for their moment; all of them stop when the object goes.
class UserSteps {
public:
    ~UserSteps() { owner.reset(); }

    //! Runs `act` once, the first time `ready` holds.
    void when(const std::function<bool()>& ready, const std::function<void()>& act) {
        auto* timer = new QTimer(owner.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, act] {
            if (!ready()) {
                return;
            }
            timer->stop();
            act();
        });
        timer->start();
    }

    //! Answers the next text prompt: `text` typed, then OK (`ok`) or Cancel.
    void answerPrompt(const QString& text, bool ok, QString* heading = nullptr) {
        when([] { return nullptr != prompt(); },
             [text, ok, heading] {
                 TextEntryDialog* entry = prompt();
                 if (heading) {
                     for (QLabel* label : entry->findChildren<QLabel*>()) {
                         if (label->font().bold()) {
                             *heading = label->text();
                         }
                     }
                 }
                 auto* edit = entry->findChild<QLineEdit*>();
                 QTest::keyClicks(edit, text);
                 for (QAbstractButton* button : entry->findChildren<QAbstractButton*>()) {
                     if (button->text().remove('&') == (ok ? "OK" : "Cancel")) {
                         button->click();
                         return;
                     }
                 }
             });
    }

    //! Ends the modal run of the window once it shows; counts how often it did.
    void dismissWhenShown(QDialog* dialog, int* shown = nullptr) {
        when([dialog] { return dialog->isVisible(); },
             [dialog, shown] {
                 if (shown) {
                     ++*shown;
                 }
                 dialog->done(QDialog::Rejected);
             });
    }

    static TextEntryDialog* prompt() {
        return qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
    }

private:
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
};

//! The release notes a new window shows at once (modal) are taken as read: the cases start
//! past them. Called right after the window is made.
inline void releaseNotesRead() {
    GetApplicationState()->lastViewedWhatIsNew = WhatIsNewDialog::VersionText().toStdString();
}

//! Replaces a line edit's text by typing.
inline void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

//! Chooses an entry of a combo box with the keyboard, as a user picks one.
inline void choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    while (combo->currentIndex() > index) {
        QTest::keyClick(combo, Qt::Key_Up);
    }
}

//! A picture of the window, saved under the test output folder.
inline QImage windowShot(QWidget* window, const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    const QImage image = window->grab().toImage();
    image.save(QString(MIRELO_TEST_OUTPUT) + "/" + name);
    return image;
}

} // namespace mirelotest
