#pragma once

#include "app/media/vlrcontroller.h"

#include <engine/core/Context.h>
#include <engine/core/Log.h>
#include <engine/core/ObserverList.h>

#include <QString>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

namespace mirelo::test {

//! From its making until it goes: the engine log's lines under the application's name (an
//! engine context of its own is handed to the engine holder when none is there) and every
//! message that reaches Qt's message handler instead.
class LogRecorder {
public:
    LogRecorder() {
        VlrController* engine = GetVlrController();
        if (!engine->GetContext()) {
            _ownContext = vl::system::Context::create();
            engine->SetContext(_ownContext);
        }
        _context = engine->GetContext();
        _observer = vl::observer::ListObserver<vl::log::Item>::create(
            _context->getSystem<vl::log::System>()->observeLog(),
            [this](const std::vector<vl::log::Item>& items) {
                for (const vl::log::Item& item : items) {
                    if ("Mirelo Player" == item.prefix) {
                        _engine.push_back(item.message);
                    }
                }
            });
        qtMessages().clear();
        _previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                qtMessages().push_back(text);
            });
    }
    ~LogRecorder() {
        qInstallMessageHandler(_previous);
        _observer.reset();
        _context.reset();
        if (_ownContext) {
            ResetVlrControllerForTests();
            _ownContext.reset();
        }
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    //! The engine log's lines so far (the log is ticked first, so the last ones are in).
    const std::vector<std::string>& engine() {
        _context->getSystem<vl::log::System>()->tick();
        return _engine;
    }
    //! Whether one engine line holds the text.
    bool engineHas(const std::string& text) {
        for (const std::string& line : engine()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    //! What reached Qt's message handler.
    static std::vector<QString>& qtMessages() {
        static std::vector<QString> messages;
        return messages;
    }

private:
    std::shared_ptr<vl::system::Context> _ownContext;
    std::shared_ptr<vl::system::Context> _context;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> _observer;
    std::vector<std::string> _engine;
    QtMessageHandler _previous = nullptr;
};

} // namespace mirelo::test
