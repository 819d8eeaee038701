// mirelo-pdf-printer HTML PDF: lays out a local HTML file in the web engine and prints it to
// PDF, A2 portrait pages with margins of 15 points, then ends with 0 once the file is written
// (1 when it is not, 2 for wrong arguments). The player prints its notes PDFs through it, so
// that a web engine that cannot start, or that ends its process (as it does when its sandbox
// refuses to run), takes only this process down.
//
// mirelo-pdf-printer --check: starts the web engine and loads a small page, then ends with 0
// when it loaded (1 when not). The player asks it before its first web form makes a web engine
// of its own (app/scripting/webenginecheck.h).

#include "app/core/websandbox.h"
#include "app/core/notespdfpage.h"
#include "app/scripting/webmodule.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <memory>

extern "C" const WebModuleEntries* mirelo_web_module_entries();

int main(int argc, char* argv[]) {
    disableWebSandboxWhenRoot();
    // Nothing is shown: no display is needed.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const WebModuleEntries* web = mirelo_web_module_entries();
    std::unique_ptr<WebPdfPage> page;
    if (args.size() == 2 && args[1] == "--check") {
        page.reset(web->makePdfPage([](bool loaded) { QCoreApplication::exit(loaded ? 0 : 1); },
                                    [](bool) {}));
        page->load(QUrl("data:text/html,<p>Web engine check</p>"));
        const int result = QApplication::exec();
        page.reset();
        return result;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mirelo-pdf-printer HTML PDF | --check\n");
        return 2;
    }
    const QString html = QFileInfo(args[1]).absoluteFilePath();
    const QString pdf = QFileInfo(args[2]).absoluteFilePath();
    // The page is printed once loaded, whatever the load says.
    page.reset(web->makePdfPage([&](bool) { page->printToPdf(pdf, notesPdfPageLayout()); },
                                [&](bool printed) {
                                    const bool written = printed && QFileInfo(pdf).size() > 0;
                                    QCoreApplication::exit(written ? 0 : 1);
                                }));
    page->load(QUrl::fromLocalFile(html));
    const int result = QApplication::exec();
    page.reset();
    return result;
}
