#pragma once

#include <engine/core/Log.h>

#include <QFile>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

class VlrTimeUnitsModel;

//! Holds the engine context for the application: ticks it every 5 ms, writes every engine log
//! item to "log.txt" in the "Mirelo Player" documents folder, and owns the time-units model of
//! the engine's timeline widget.
class VlrController : public QObject {
    Q_OBJECT

public:
    //! Opens the engine log (truncating it) and starts the tick.
    VlrController();
    ~VlrController() override;

    //! Adopts the context: logs its items, makes the time-units model, sets the shared I/O cache
    //! to 100 MiB and registers the user-interface font. Called once.
    void SetContext(std::shared_ptr<vl::system::Context> const& context);

    std::shared_ptr<vl::system::Context> GetContext() const { return context; }
    std::shared_ptr<VlrTimeUnitsModel> GetTimeUnitsModel() const { return timeUnitsModel; }

    //! The text of one engine log line (without the line end): "[VLR] ", the item's time,
    //! prefix and message, with the values of secret options redacted.
    static std::string LogLine(const vl::log::Item& item);

    static std::shared_ptr<VlrController> instance;

    //! Work done on every pass of the GUI thread's 5 ms tick (vl::qt::addTick), after the
    //! context's tick, in the order added: the other 5 ms ticks share its wake-up and its timer
    //! event instead of each waking the thread with a timer of its own. Not the holder's, so a
    //! holder made anew (tests) ticks them too. Returns the id `RemoveTick` takes.
    static int AddTick(std::function<void()> tick);
    static void RemoveTick(int id);

private:
    std::shared_ptr<vl::system::Context> context;
    QFile logFile;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> logObserver;
    std::shared_ptr<VlrTimeUnitsModel> timeUnitsModel;
    int tickId = 0;
};

//! The engine context holder, created on first use.
VlrController* GetVlrController();

//! Test only: releases the holder, so the next GetVlrController() makes a new one.
void ResetVlrControllerForTests();
