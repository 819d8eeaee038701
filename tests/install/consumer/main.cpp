/*
 * Ticks the log system of a new engine context once and prints the first observed item, or exits
 * with 1 if there is none.
 */
#include <engine/core/Context.h>
#include <engine/core/Log.h>

#include <cstdio>

int main() {
    auto context = vl::system::Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    logSystem->tick();
    const auto& items = logSystem->observeLog()->get();
    if (items.empty()) {
        std::printf("the engine log is empty\n");
        return 1;
    }
    std::printf("%s\n", vl::log::toString(items.front()).c_str());
    return 0;
}
