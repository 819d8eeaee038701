#include <engine/core/Version.h>

#include <cstdio>
#include <cstring>

int main() {
    std::printf("engine %s\n", vl::getVersion());
    return std::strlen(vl::getVersion()) > 0 ? 0 : 1;
}
