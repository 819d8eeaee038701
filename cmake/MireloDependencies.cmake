# The third-party libraries the engine links. Used by the build itself and by the installed
# package configuration, so both find the same targets.
include_guard(GLOBAL)
include(CMakeFindDependencyMacro)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(RapidJSON QUIET)
find_package(Freetype REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glfw3 3.3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET GLOBAL
    libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET GLOBAL minizip)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(OpenEXR REQUIRED)
