#pragma once

#include "app/media/vlrcontroller.h"

#include <engine/core/Log.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

//! The engine log's lines under the application's name while it lives, in the engine context
//! of the case, or in one of its own when the case has none.
class EngineLogRecorder {
public:
    EngineLogRecorder() {
        VlrController* engine = GetVlrController();
        if (!engine->GetContext()) {
            own = vl::system::Context::create();
            engine->SetContext(own);
        }
        context = engine->GetContext();
        observer = vl::observer::ListObserver<vl::log::Item>::create(
            context->getSystem<vl::log::System>()->observeLog(),
            [this](const std::vector<vl::log::Item>& items) {
                for (const vl::log::Item& item : items) {
                    if ("Mirelo Player" == item.prefix) {
                        logged.push_back(item.message);
                    }
                }
            });
    }
    ~EngineLogRecorder() {
        observer.reset();
        context.reset();
        if (own) {
            ResetVlrControllerForTests();
            own.reset();
        }
    }
    EngineLogRecorder(const EngineLogRecorder&) = delete;
    EngineLogRecorder& operator=(const EngineLogRecorder&) = delete;

    //! The lines so far (the log is ticked first, so the last ones are in).
    const std::vector<std::string>& lines() {
        context->getSystem<vl::log::System>()->tick();
        return logged;
    }
    //! How many lines hold the text.
    int count(const std::string& text) {
        const std::vector<std::string>& all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    void clear() {
        lines();
        logged.clear();
    }

private:
    std::vector<std::string> logged;
    std::shared_ptr<vl::system::Context> own;
    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> observer;
};
