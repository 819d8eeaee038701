// Writes Qt's own "qwebchannel.js", compiled into the Qt WebChannel library, to the file named
// on the command line: the shipped tracking-service page loads it from beside itself.

#include <QFile>
#include <QWebChannel>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    // Keeps the library, and with it its resources, in the program.
    QWebChannel channel;
    QFile script(":/qtwebchannel/qwebchannel.js");
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Qt's qwebchannel.js is not in its resources\n");
        return 1;
    }
    const QByteArray text = script.readAll();
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
