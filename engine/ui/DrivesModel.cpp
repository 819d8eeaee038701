/*
 * Hands drive listings from a worker thread to an observable list through one vector guarded by a
 * mutex. The worker overwrites the vector on each pass, and a repeating timer copies it out and
 * publishes it if it changed, so the worker itself does not touch the observable list.
 */
#include "engine/ui/DrivesModel.h"

#include "engine/core/OS.h"
#include "engine/core/Time.h"
#include "engine/core/Timer.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace vl {
namespace ui {
namespace {

const std::chrono::microseconds period(100000);

std::mutex listFunctionMutex;
DrivesModel::ListFunction listFunction;

// Returns a copy, so a running model keeps the function it started with when setListFunction
// replaces the shared one.
DrivesModel::ListFunction getListFunction() {
    std::lock_guard<std::mutex> lock(listFunctionMutex);
    if (listFunction) {
        return listFunction;
    }
    return [] { return file::getDrives(); };
}

} // namespace

struct DrivesModel::Private {
    std::shared_ptr<observer::List<std::string>> drives;
    std::vector<std::string> listed;
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> running{false};
    std::shared_ptr<time::Timer> timer;
};

void DrivesModel::_init(const std::shared_ptr<system::Context>& context) {
    auto& p = *_p;
    p.drives = observer::List<std::string>::create();
    // Set before the thread starts, since a worker that read false would end at once.
    p.running = true;
    const ListFunction list = getListFunction();
    p.thread = std::thread([this, list] {
        auto& p = *_p;
        while (p.running) {
            const auto t0 = std::chrono::steady_clock::now();
            // Runs outside the lock, so a slow listing does not hold up the timer callback.
            std::vector<std::string> drives = list();
            {
                std::lock_guard<std::mutex> lock(p.mutex);
                p.listed = std::move(drives);
            }
            const auto t1 = std::chrono::steady_clock::now();
            time::sleep(period, t0, t1);
        }
    });
    p.timer = time::Timer::create(context);
    p.timer->setRepeating(true);
    // Weak, since the model owns the timer: a shared pointer in the timer's callback could keep
    // the model alive for good.
    std::weak_ptr<DrivesModel> weak(shared_from_this());
    p.timer->start(period, [weak] {
        if (auto model = weak.lock()) {
            std::vector<std::string> drives;
            {
                std::lock_guard<std::mutex> lock(model->_p->mutex);
                drives = model->_p->listed;
            }
            model->_p->drives->setIfChanged(drives);
        }
    });
}

DrivesModel::DrivesModel()
    : _p(new Private) {}

DrivesModel::~DrivesModel() {
    // The worker uses a bare this, so it must have ended before _p is freed. Clearing the flag
    // first lets the join return.
    _p->running = false;
    if (_p->thread.joinable()) {
        _p->thread.join();
    }
}

std::shared_ptr<DrivesModel> DrivesModel::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<DrivesModel>(new DrivesModel);
    out->_init(context);
    return out;
}

std::shared_ptr<observer::IList<std::string>> DrivesModel::observeDrives() const {
    return _p->drives;
}

void DrivesModel::setListFunction(const ListFunction& value) {
    std::lock_guard<std::mutex> lock(listFunctionMutex);
    listFunction = value;
}

} // namespace ui
} // namespace vl
