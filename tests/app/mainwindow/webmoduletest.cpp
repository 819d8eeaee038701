// The web engine comes with the first web page, from the web module the program loads then
// (the form that loads through it: gl/webmoduleloadtest.cpp). Without the module the forms stay
// empty, the notes PDF reports a failure, and the reason is logged.

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/support/apptestsupport.h"

#include "app/scripting/browserform.h"
#include "app/mainwindow/pdfprinter.h"
#include "app/scripting/webmodule.h"
#include "tests/app/support/logrecorder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace webmoduletest {

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        warnings << message;
    }
}

class WebModuleMissing : public MainWindowCommandTest {};

MIRELO_SUITE_LOADS_WEB(WebModuleMissing);

TEST_F(WebModuleMissing, FormsStayEmptyAndAMissingPdfPrinterFailsWithTheReasonLogged) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing/libmirelo_web.so");
    const QString notALibrary = folder.filePath("libmirelo_web.so");
    writeFile(notALibrary, "not a library");

    QString error;
    EXPECT_EQ(nullptr, WebModule::load({missing, notALibrary}, &error));
    EXPECT_TRUE(error.contains(missing + ": no such file")) << error.toStdString();
    EXPECT_TRUE(error.contains(notALibrary)) << error.toStdString();

    WebModule::pathsForTests() = {missing};
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    std::string address = "file:///nowhere/index.html";
    std::string title = "Info";
    BrowserForm form(address, title);
    form.SetUrl(address);
    // The module is loaded once the web engine was seen to start; then the form says it could
    // not load the page.
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.failureText().isEmpty(); }, 60000));
    form.Reload();
    std::string script = "f()";
    form.CallFunctionOnPage(script);
    EXPECT_EQ(nullptr, form.webView());
    EXPECT_EQ(nullptr, form.bridge());

    qInstallMessageHandler(previous);
    WebModule::pathsForTests().clear();
    const QStringList reported =
        warnings.filter(QRegularExpression("^Could not load the web module libmirelo_web.so"));
    ASSERT_EQ(1, reported.size()) << warnings.join("|").toStdString();
    EXPECT_TRUE(reported.first().contains(missing)) << reported.first().toStdString();
    EXPECT_EQ("Could not load the page: the web engine could not start.", form.failureText());

    // The notes PDFs' web engine runs in a program of its own: without it the print fails and
    // the log says why (the notes export then prints without the web engine).
    const QString html = folder.filePath("notes.html");
    writeFile(html, "<html><body>Notes</body></html>");
    QString pdf = folder.filePath("notes.pdf");
    QString source = html;
    std::optional<bool> written;
    mirelo::test::LogRecorder log;
    PdfPrinter::programForTests() = folder.filePath("missing/mirelo-pdf-printer");
    window->PrintHtmlToPdf(pdf, source, [&written](bool ok) { written = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 5000));
    PdfPrinter::programForTests().clear();
    EXPECT_EQ(std::optional<bool>(false), written);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(
        log.engineHas("Could not print the PDF " + pdf.toStdString() + " through the web engine"));
    EXPECT_TRUE(log.engineHas("could not be started"));
}

} // namespace webmoduletest
