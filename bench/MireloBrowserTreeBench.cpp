// The asset browser's collection tree: merging a refresh of 20,000 children into the tree item
// that already holds them, beside making the same 20,000 tree items (the goal: the merge takes
// at most twice the making). Offscreen; settings and logs go to a temporary home of its own.
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"

#include "ui_mirelobrowserwidget.h"

#include <QApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int childCount = 20000;

const MireloCollection& level() {
    static const MireloCollection root = [] {
        MireloCollection node;
        for (int i = 0; i < childCount; ++i) {
            const QString title = QString("Collection %1").arg(i);
            node.children.push_back(
                MireloCollection{title, "/" + title, QString("C-%1").arg(i), {}});
        }
        return node;
    }();
    return root;
}

void BM_TreeItemsMade(benchmark::State& state) {
    const QIcon icon(":/Resources/mirelofolder.svg");
    for (auto _ : state) {
        QTreeWidget tree;
        auto* top = new QTreeWidgetItem;
        tree.addTopLevelItem(top);
        QList<QTreeWidgetItem*> items;
        for (const MireloCollection& child : level().children) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, child.title);
            item->setData(0, Qt::UserRole, child.id);
            item->setIcon(0, icon);
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            items.append(item);
        }
        top->addChildren(items);
        benchmark::DoNotOptimize(top->childCount());
    }
}
BENCHMARK(BM_TreeItemsMade)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeRefreshMerged(benchmark::State& state) {
    auto panel = std::make_unique<MireloBrowserWidget>();
    MireloCollection root = level();
    panel->UpdateCollectionTree(&root); // the item holds them all before the timed refreshes
    for (auto _ : state) {
        panel->UpdateCollectionTree(&root);
    }
    benchmark::DoNotOptimize(panel->ui->collectionTreeWidget->topLevelItem(0)->childCount());
}
BENCHMARK(BM_TreeRefreshMerged)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
