// The annotation, note and marker arrays of a media item in a session file, from outside. None
// of them may crash, and what the store writes reads back to the same records.
#include "app/annotations/displaystore.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Written {
    QJsonArray annotations;
    QJsonArray notes;
    QJsonArray markers;
};

Written readAndWrite(const QJsonArray& annotations, const QJsonArray& notes,
                     const QJsonArray& markers) {
    ResetDisplayStoreForTests();
    DisplayStore* store = GetDisplayStore();
    store->saveSessionNoteRead(notes, 1);
    store->saveSessionRead(annotations, 1);
    store->saveSessionMarkersRead(markers, 1);
    Written out;
    store->saveSessionWrite(out.annotations, 1);
    store->saveSessionNoteWrite(out.notes, 1);
    store->saveSessionMarkersWrite(out.markers, 1);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_annotations";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray()) {
        return 0;
    }
    // The same array is offered as each of the three kinds of record.
    const QJsonArray array = document.array();
    const Written first = readAndWrite(array, array, array);
    const Written second = readAndWrite(first.annotations, first.notes, first.markers);
    if (first.annotations != second.annotations || first.markers != second.markers ||
        first.notes.size() != second.notes.size()) {
        std::abort();
    }
    ResetDisplayStoreForTests();
    return 0;
}
