#include <engine/core/Version.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Mirelo Player");
    std::printf("Mirelo Player (engine %s)\n", vl::getVersion());
    return 0;
}
