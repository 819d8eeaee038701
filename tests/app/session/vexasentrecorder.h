#pragma once

#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"

#include <string>
#include <vector>

//! Records every Vexa message text handed to the session socket while it lives, and reads them
//! back: the command names, their arguments, the parsed messages.
class VexaSentRecorder {
public:
    VexaSentRecorder() {
        VexaController::SetSentTextObserverForTests(
            [this](const std::string& text) { texts.push_back(text); });
    }
    ~VexaSentRecorder() { VexaController::SetSentTextObserverForTests(nullptr); }
    VexaSentRecorder(const VexaSentRecorder&) = delete;
    VexaSentRecorder& operator=(const VexaSentRecorder&) = delete;

    JSONParseResult message(std::size_t index) const {
        return VexaHelper::ParseResult(texts.at(index).c_str());
    }
    JSONParseResult last() const { return message(texts.size() - 1); }
    std::vector<std::string> commands() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            names.push_back(message(i).command);
        }
        return names;
    }
    std::vector<std::vector<std::string>> arguments() const {
        std::vector<std::vector<std::string>> all;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            all.push_back(message(i).args);
        }
        return all;
    }
    void clear() { texts.clear(); }

    std::vector<std::string> texts;
};
