#include "engine/ui/IconLibrary.h"

#include "engine/ui/IconData.h"

#include "engine/io/System.h"
#include "engine/io/png/PNG.h"

#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Image.h"
#include "engine/core/LRUCache.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vl {
namespace ui {

struct IconLibrary::Private {
    std::weak_ptr<system::Context> context;
    std::map<std::pair<std::string, int>, std::vector<uint8_t>> iconData;
    std::chrono::milliseconds requestTimeout = std::chrono::milliseconds(5);

    struct Request {
        std::string name;
        float displayScale = 1.F;
        std::promise<std::shared_ptr<image::Image>> promise;
        std::shared_ptr<io::IRead> reader;
        std::future<io::VideoData> videoFuture;
    };
    std::list<std::shared_ptr<Request>> requestQueue;
    bool stopped = false;
    std::mutex mutex;

    std::shared_ptr<png::Plugin> pngPlugin;
    //! Keyed by the name and the bits of the display scale: an exact comparison that keeps
    //! the map ordered for every float, NaN included.
    memory::LRUCache<std::pair<std::string, uint32_t>, std::shared_ptr<image::Image>> cache;
    std::condition_variable cv;
    std::thread thread;
    std::atomic<bool> running = false;
};

IconLibrary::IconLibrary()
    : _p(new Private) {}

void IconLibrary::_init(const std::shared_ptr<system::Context>& context) {
    auto& p = *_p;
    p.context = context;
    for (const auto& file : getIconFiles()) {
        p.iconData[std::make_pair(std::string(file.name), file.dpi)] =
            std::vector<uint8_t>(file.data, file.data + file.size);
    }
    if (auto ioSystem = context->getSystem<io::System>()) {
        for (const auto& plugin : ioSystem->getPlugins()) {
            if (auto pngPlugin = std::dynamic_pointer_cast<png::Plugin>(plugin)) {
                p.pngPlugin = pngPlugin;
                break;
            }
        }
    }
    p.cache.setMax(1000);
    p.running = true;
    p.thread = std::thread([this] { _run(); });
}

IconLibrary::~IconLibrary() {
    auto& p = *_p;
    p.running = false;
    p.cv.notify_one();
    if (p.thread.joinable()) {
        p.thread.join();
    }
}

std::shared_ptr<IconLibrary> IconLibrary::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<IconLibrary>(new IconLibrary);
    out->_init(context);
    return out;
}

std::future<std::shared_ptr<image::Image>> IconLibrary::request(const std::string& name,
                                                                float displayScale) {
    auto& p = *_p;
    auto request = std::make_shared<Private::Request>();
    request->name = name;
    request->displayScale = displayScale;
    auto future = request->promise.get_future();
    bool stopped = false;
    {
        std::unique_lock<std::mutex> lock(p.mutex);
        stopped = p.stopped;
        if (!stopped) {
            p.requestQueue.push_back(request);
        }
    }
    if (stopped) {
        request->promise.set_value(nullptr);
    } else {
        p.cv.notify_one();
    }
    return future;
}

void IconLibrary::cancelRequests() {
    auto& p = *_p;
    std::list<std::shared_ptr<Private::Request>> requests;
    {
        std::unique_lock<std::mutex> lock(p.mutex);
        requests = std::move(p.requestQueue);
        p.requestQueue.clear();
    }
    for (auto& request : requests) {
        request->promise.set_value(nullptr);
    }
}

void IconLibrary::_run() {
    auto& p = *_p;
    while (p.running) {
        std::list<std::shared_ptr<Private::Request>> requests;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            p.cv.wait_for(lock, p.requestTimeout,
                          [&p] { return !p.requestQueue.empty() || !p.running; });
            if (!p.requestQueue.empty()) {
                requests.push_back(p.requestQueue.front());
                p.requestQueue.pop_front();
            }
        }

        auto i = requests.begin();
        while (i != requests.end()) {
            auto& request = **i;
            const int dpi = request.displayScale >= 2.F ? 192 : 96;
            std::shared_ptr<image::Image> image;
            if (p.cache.get(
                    std::make_pair(request.name, std::bit_cast<uint32_t>(request.displayScale)),
                    image)) {
                request.promise.set_value(image);
                i = requests.erase(i);
                continue;
            }
            const auto data = p.iconData.find(std::make_pair(request.name, dpi));
            if (data != p.iconData.end() && p.pngPlugin) {
                try {
                    const std::string fileName =
                        string::Format("{0}_{1}.png").arg(request.name).arg(dpi);
                    file::PathOptions pathOptions;
                    pathOptions.maxNumberDigits = 9;
                    const file::Path path(fileName, pathOptions);
                    const std::vector<file::MemoryRead> memory = {
                        file::MemoryRead(data->second.data(), data->second.size())};
                    request.reader = p.pngPlugin->read(path, memory, io::Options());
                    const auto info = request.reader->getInfo().get();
                    request.videoFuture = request.reader->readVideo(info.videoTime.start_time());
                } catch (const std::exception&) {
                }
            }
            ++i;
        }

        for (auto& request : requests) {
            std::shared_ptr<image::Image> image;
            if (request->videoFuture.valid()) {
                try {
                    image = request->videoFuture.get().image;
                } catch (const std::exception&) {
                }
            }
            request->promise.set_value(image);
            p.cache.add(
                std::make_pair(request->name, std::bit_cast<uint32_t>(request->displayScale)),
                image);
        }
    }
    {
        std::unique_lock<std::mutex> lock(p.mutex);
        p.stopped = true;
    }
    cancelRequests();
}

} // namespace ui
} // namespace vl
