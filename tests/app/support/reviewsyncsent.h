#pragma once

#include "tests/app/session/vexasentrecorder.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

//! Joins the review sync as a connected, following participant and records what its client
//! hands to the transport from then on.
class ReviewSyncSent {
public:
    ReviewSyncSent() {
        Reviziz* review = GetReviziz();
        review->connected = true;
        review->inSync = true;
        VexaController::AddSentTextObserverForTests(this, [this](const std::string& text) {
            if (!VexaSentRecorder::isSessionText(text)) {
                texts.push_back(text);
            }
        });
    }
    ~ReviewSyncSent() { VexaController::RemoveSentTextObserverForTests(this); }
    ReviewSyncSent(const ReviewSyncSent&) = delete;
    ReviewSyncSent& operator=(const ReviewSyncSent&) = delete;

    //! One line per atom of every message, in order: "<atom> <value>" (a text without quotes,
    //! other values as compact JSON); drafts as "draft <KEY>", "finished <KEY>" or "clear <KEY>".
    std::vector<std::string> atoms() const { return atomsOf(texts); }

    static std::vector<std::string> atomsOf(const std::vector<std::string>& texts) {
        std::vector<std::string> lines;
        for (const std::string& text : texts) {
            const QJsonObject message =
                QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
            for (const QJsonValue& element : message.value("data").toArray()) {
                const QJsonObject atom = element.toObject();
                const std::string name = atom.value("atom").toString().toStdString();
                const std::string key = atom.value("key").toString().toStdString();
                if ("aggregatedDraftAnnotation" == name && !key.empty()) {
                    if (!atom.contains("value")) {
                        lines.push_back("clear " + key);
                    } else {
                        const bool finished =
                            atom.value("value").toObject().value("finished").toBool();
                        lines.push_back((finished ? "finished " : "draft ") + key);
                    }
                    continue;
                }
                lines.push_back(name + " " + valueText(atom.value("value")));
            }
        }
        return lines;
    }

    //! The atom names alone.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const std::string& line : atoms()) {
            out.push_back(line.substr(0, line.find(' ')));
        }
        return out;
    }

    bool sent(const std::string& line) const {
        const std::vector<std::string> lines = atoms();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::string valueText(const QJsonValue& value) {
        if (value.isString()) {
            return value.toString().toStdString();
        }
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2).toStdString();
    }

    std::vector<std::string> texts;
};
