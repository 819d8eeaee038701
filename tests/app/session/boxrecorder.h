#pragma once

#include "app/core/applicationhooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"

#include <QString>

#include <deque>
#include <string>
#include <vector>

//! Takes the place of the message boxes while it lives: one-button boxes are recorded as
//! "title / text", two-button questions too and answered from `answers` (the accepting button
//! for true; no answer left closes the box), three-button questions from `choices` (the
//! button's position, -1 closed); the connection-error box is recorded as the one-button boxes.
class BoxRecorder {
public:
    BoxRecorder() {
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.showMessage = [this](const QString& title, const QString& text) {
            shown.push_back((title + " / " + text).toStdString());
        };
        hooks.askQuestion = [this](const QString& title, const QString& text, const QString&,
                                   const QString&) {
            asked.push_back((title + " / " + text).toStdString());
            if (answers.empty()) {
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        MessageBoxes::tripleAnswerForTests = [this](const QString& title, const QStringList&,
                                                    const QString&) {
            asked.push_back(title.toStdString());
            if (choices.empty()) {
                return -1;
            }
            const int choice = choices.front();
            choices.pop_front();
            return choice;
        };
        TobrikConnectionErrorBox::shownForTests = [this](TobrikConnectionErrorBox& box) {
            shown.push_back((box.title() + " / " + box.text()).toStdString());
        };
    }
    ~BoxRecorder() {
        GetApplicationHooks().showMessage = nullptr;
        GetApplicationHooks().askQuestion = nullptr;
        MessageBoxes::tripleAnswerForTests = nullptr;
        TobrikConnectionErrorBox::shownForTests = nullptr;
        MessageBoxes::InstallHooks();
    }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> shown;
    std::vector<std::string> asked;
    std::deque<bool> answers;
    std::deque<int> choices;
};
