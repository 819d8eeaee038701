// mirelo-pdf-printer HTML PDF: lays out a local HTML file in the web engine and prints it to
// PDF, A2 portrait pages with margins of 15 points, then ends with 0 once the file is written
// (1 when it is not, 2 for wrong arguments). The player prints its notes PDFs through it, so
// that a web engine that cannot start, or that ends its process (as it does when its sandbox
// refuses to run), takes only this process down.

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
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mirelo-pdf-printer HTML PDF\n");
        return 2;
    }
    const QString html = QFileInfo(args[1]).absoluteFilePath();
    const QString pdf = QFileInfo(args[2]).absoluteFilePath();
    const WebModuleEntries* web = mirelo_web_module_entries();
    std::unique_ptr<WebPdfPage> page;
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
