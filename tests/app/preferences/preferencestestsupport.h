#pragma once

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/preferences/preferencesdialog.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "ui_preferencesdialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <deque>
#include <memory>

namespace preferencestest {

//! A case with fresh singletons and a preferences dialog of its own; questions are answered
//! from `answers` (No when it runs out) and recorded with the one-button boxes.
class PreferencesWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.askQuestion = [this](const QString& title, const QString&, const QString& accept,
                                   const QString&) {
            asked << title;
            acceptTexts << accept;
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        hooks.showMessage = [this](const QString& title, const QString&) { shown << title; };
        dialog = std::make_unique<PreferencesDialog>();
    }

    void TearDown() override {
        dialog.reset();
        UsernamePasswordDialog::answerForTests = nullptr;
        GetApplicationHooks().askQuestion = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        WindowTest::TearDown();
    }

    Ui_PreferencesDialog* ui() const { return dialog->form(); }

public:
    //! Group "Main" of the user's settings file, as the dialog saves it.
    static QSettings* storedMain() {
        auto* store =
            new QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
        store->beginGroup("Main");
        return store;
    }

protected:
    std::unique_ptr<PreferencesDialog> dialog;
    QStringList asked;
    QStringList acceptTexts;
    QStringList shown;
    std::deque<bool> answers;
};

} // namespace preferencestest
