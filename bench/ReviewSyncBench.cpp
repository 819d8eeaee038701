// The review sync's draft of a 1,000-point stroke, built and written by SendDisplayEntry and
// handed to the transport's observer, beside QJsonDocument writing the same prebuilt object
// compact. The draft should cost at most 1.5 times the plain write. Runs headless.
#include "app/annotations/displaystoreentry.h"
#include "app/media/mediacontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Filled on the first call and then reused, so both benchmarks work on the same points whichever
// runs first.
DisplayStoreEntryLine& strokeOf1000() {
    static DisplayStoreEntryLine stroke(0);
    if (stroke.points.empty()) {
        stroke.id = "stroke-1";
        stroke.lineWidth = 4000;
        for (int i = 0; i < 1000; ++i) {
            // The second value climbs from 0 to 0.999. The third is a sawtooth that restarts every
            // 97 points: i = 96 gives about 0.99 and i = 97 gives 0.
            stroke.points.push_back(
                {1.0F, static_cast<float>(i) / 1000.0F, static_cast<float>(i % 97) / 97.0F});
        }
    }
    return stroke;
}

void BM_SendDisplayEntry(benchmark::State& state) {
    Reviziz* review = GetReviziz();
    // The session state is set by hand, as no session is joined here.
    review->connected = true;
    review->inSync = true;
    GetMediaController()->currentMovieId = 1;
    size_t bytes = 0;
    // The address of bytes is the key for removal as well. The lambda refers to this local, so the
    // observer must be removed before the function returns.
    VexaController::AddSentTextObserverForTests(
        &bytes, [&bytes](const std::string& text) { bytes += text.size(); });
    DisplayStoreEntryLine& stroke = strokeOf1000();
    for (auto _ : state) {
        review->SendDisplayEntry(&stroke, false);
    }
    benchmark::DoNotOptimize(bytes);
    VexaController::RemoveSentTextObserverForTests(&bytes);
}
BENCHMARK(BM_SendDisplayEntry);

// The whole message is built before the loop, which leaves only the writing to be timed. The
// conversion to std::string is included, since the observer in the other benchmark receives one
// too.
void BM_WritePrebuiltDraft(benchmark::State& state) {
    QJsonArray points;
    for (const LinePoint& p : strokeOf1000().points) {
        points.append(
            QJsonObject{{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}});
    }
    const QJsonObject shape{
        {"type", "PENCIL"},
        {"finished", false},
        {"points", points},
        {"options", QJsonObject{{"color", "#000000"}, {"width", 4.0}, {"opacity", 1}}}};
    const QJsonObject message{{"command", "SYNC"},
                              {"command_id", "id-1"},
                              {"timestamp", 0},
                              {"data", QJsonArray{QJsonObject{{"atom", "aggregatedDraftAnnotation"},
                                                              {"key", "STROKE-1"},
                                                              {"last_set_timestamp", 0},
                                                              {"value", shape}}}}};
    for (auto _ : state) {
        std::string text = QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WritePrebuiltDraft);

} // namespace

int main(int argc, char** argv) {
    // Declared before the application, so the directory is deleted only after the application is
    // destroyed. The variables must be set before anything looks up its paths.
    QTemporaryDir home;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    // A platform chosen by the caller is kept. This has to precede QApplication, which loads the
    // platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // QApplication has already taken its own options out of argv, so the benchmark library parses
    // what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
