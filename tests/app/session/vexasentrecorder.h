#pragma once

#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

//! Records every Vexa message text handed to the session socket while it lives (texts of the
//! review sync, which shares the socket, are left out), and reads them
//! back: the command names, their arguments, the parsed messages.
class VexaSentRecorder {
public:
    VexaSentRecorder() {
        VexaController::AddSentTextObserverForTests(this, [this](const std::string& text) {
            if (isSessionText(text)) {
                texts.push_back(text);
            }
        });
    }
    ~VexaSentRecorder() { VexaController::RemoveSentTextObserverForTests(this); }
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
    //! A sync-session message (its root holds "korvala"), not one of the review sync.
    static bool isSessionText(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text))
            .object()
            .contains(QLatin1String("korvala"));
    }

    std::vector<std::string> texts;
};
