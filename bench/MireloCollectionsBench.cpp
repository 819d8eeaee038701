// Merging a 20,000-collection listing (one page, as the listings ask for up to 999999) into a
// tree node that already holds them, beside parsing the same reply with QJsonDocument alone
// (the goal: the merge takes at most twice the parse). Runs headless; settings and logs go to a
// temporary home of its own.
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int collectionCount = 20000;

const QString& listing() {
    static const QString reply = [] {
        QJsonArray objects;
        for (int i = 0; i < collectionCount; ++i) {
            objects.append(QJsonObject{{"id", QString("C-%1").arg(i)},
                                       {"title", QString("Collection %1").arg(collectionCount - i)},
                                       {"is_root", true}});
        }
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"objects", objects}, {"page", 1}, {"pages", 1}})
                .toJson(QJsonDocument::Compact));
    }();
    return reply;
}

void BM_CollectionListingParse(benchmark::State& state) {
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(listing().toUtf8());
        benchmark::DoNotOptimize(document.object().value("objects").toArray().size());
    }
}
BENCHMARK(BM_CollectionListingParse)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CollectionListingMerge(benchmark::State& state) {
    Mirelo* mirelo = MireloInstance();
    MireloReplyHeaders headers;
    const auto merge = [&] {
        QString reply = listing();
        mirelo->setupCollectionListResponse(reply, stringToBlindData(R"({"targetWidget":0})"), 200,
                                            headers);
    };
    merge(); // the node holds them all before the timed merges
    for (auto _ : state) {
        merge();
    }
    benchmark::DoNotOptimize(mirelo->collectionTrees[0].children.size());
}
BENCHMARK(BM_CollectionListingMerge)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
