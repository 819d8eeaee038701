// Built into every test program, the player and its PDF printer in a sanitizer build.
//
// The GL driver keeps memory for the life of the process (option strings, the device
// enumeration, the shader compiler's tables). Closing the last GL window unloads the driver,
// which leaves that memory unreachable and the driver's frames without module names, so
// LeakSanitizer reports it as leaks that no suppression can name. Loading the driver once more,
// never to be unloaded, keeps its modules mapped to the end, so that memory stays reachable from
// the driver's own data and is not reported.

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

namespace {

void keepLoaded(const std::string& name) {
    // A library that is not installed (no GL on this machine) is simply not kept.
    dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

std::string driverFolder(void* handle) {
    char origin[4096] = {};
    if (handle && dlinfo(handle, RTLD_DI_ORIGIN, origin) == 0) {
        return std::string(origin) + "/dri";
    }
    return {};
}

struct KeepGLDriverLoaded {
    KeepGLDriverLoaded() {
        keepLoaded("libGL.so.1");
        keepLoaded("libGLX.so.0");
        keepLoaded("libGLdispatch.so.0");
        keepLoaded("libglapi.so.0");
        void* mesa = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        std::string folder;
        if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
            folder = path;
        } else {
            folder = driverFolder(mesa);
        }
        if (!folder.empty()) {
            // Xvfb and headless machines get the software rasterizer.
            keepLoaded(folder + "/swrast_dri.so");
            keepLoaded(folder + "/kms_swrast_dri.so");
        }
    }
};

const KeepGLDriverLoaded keepGLDriverLoaded;

} // namespace
