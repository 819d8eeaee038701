// Media item input from outside: subtitle text (WebVTT and SRT), the item's object in a session
// file, and a file's first bytes. None of them may crash; a session object that reads writes
// out again and reads back to the same object.
#include "app/annotations/displaystore.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_media_item";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Movie movie(1, "/fuzz.mov");
    movie.ParseSubtitleString(QString::fromUtf8(bytes), "fuzz", true);
    movie.fps = 24.0F;
    for (int frame = 0; frame < 48; frame += 7) {
        movie.SubtitleTextForFrame(frame);
    }

    std::vector<unsigned char> header(128, 0);
    if (size > 0) {
        std::memcpy(header.data(), data, std::min<size_t>(size, header.size()));
    }
    MediaController::GetFileType(header.data());
    MediaController::GetFileTypeStrict(header.data());

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        // Each input starts with an empty annotation store.
        ResetDisplayStoreForTests();
        Movie first(2, "");
        first.saveSessionRead(document.object());
        QJsonObject written;
        first.saveSessionWrite(written);
        ResetDisplayStoreForTests();
        Movie second(2, "");
        second.saveSessionRead(written);
        QJsonObject again;
        second.saveSessionWrite(again);
        if (written.value("hash") != again.value("hash") ||
            written.value("sequenceMembersHashes") != again.value("sequenceMembersHashes")) {
            std::abort();
        }
    }
    return 0;
}
