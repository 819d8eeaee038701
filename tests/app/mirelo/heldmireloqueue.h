#pragma once

// Holds the asset-service request queue, so that a test without the fake service reads back
// what a caller asked of the client: each request's path and query, and its context.

#include "app/mirelo/mirelotask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

class HeldMireloQueue {
public:
    HeldMireloQueue() {
        ResetMireloTaskControllerForTests();
        MireloTaskController* controller = MireloTaskController::Get();
        controller->dispatchTimer.stop();
        controller->dispatchBudget = 0;
    }
    ~HeldMireloQueue() { ResetMireloTaskControllerForTests(); }
    HeldMireloQueue(const HeldMireloQueue&) = delete;
    HeldMireloQueue& operator=(const HeldMireloQueue&) = delete;

    //! The waiting requests, oldest first: the path with its query, and the blind data read as
    //! JSON (empty when it is none).
    std::vector<std::pair<QString, QJsonObject>> requests() const {
        std::vector<std::pair<QString, QJsonObject>> held;
        for (const MireloTaskController::QueuedTask& queued :
             MireloTaskController::Get()->waitingTasks) {
            const QUrl url(queued.task->url);
            const QString path = url.path() + (url.hasQuery() ? "?" + url.query() : QString());
            const char* text = static_cast<const char*>(queued.task->blindData);
            held.emplace_back(path, text ? QJsonDocument::fromJson(text).object() : QJsonObject());
        }
        return held;
    }
};
