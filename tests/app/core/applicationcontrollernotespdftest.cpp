/*
 * Runs the export of notes and annotations to PDF against a playlist made of plain maps, and
 * checks the HTML, the image sizes and the files written. Hooks installed by the fixture read
 * those maps when the export asks, so a test fills them, sets the state flags and then exports.
 * There are two routes: a writer that finishes within the call, and a web view that gets an HTML
 * file and reports through a callback. The layout tests capture that HTML, and the last test
 * drives the callback by hand. Hooks, state and controller are shared by the process, so each test
 * resets them.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <fstream>
#include <map>

namespace {

using mirelo::test::TempDir;

QString q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Waits up to 30 seconds and returns standard output only. A program that cannot start gives an
// empty string, so callers that expect text then fail instead of hanging.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A playlist of three items given to the export through its hooks, with notes, comments and
// saved images as a test sets them.
class NotesPdfTest : public testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        GetServiceHooks() = ServiceHooks();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            messages.push_back(title + ": " + text);
        };
        ServiceHooks& hooks = GetServiceHooks();
        // The titles of the first and last items hold characters that HTML reserves, so they show
        // whether titles are escaped. Items that a test gives no notes must leave no trace in the
        // document.
        items = {{1, "Shot <one>", 0, false, 24.0F, false},
                 {2, "Sequence", 0, false, 24.0F, true},
                 {3, "Middle", 0, false, 24.0F, false},
                 {4, "Last & end", 0, false, 24.0F, false}};
        hooks.notesPdfItems = [this] { return items; };
        // Counts up on lock and down on unlock, so 0 after an export means that every lock was
        // released.
        hooks.lockPlaylist = [this] { ++locks; };
        hooks.unlockPlaylist = [this] { --locks; };
        // The map is sorted by item id and then by frame, so the frames of an item come out in
        // ascending order, whatever order a test added them in.
        hooks.notatedFrames = [this](unsigned int id) {
            std::vector<int> frames;
            for (const auto& [key, texts] : comments) {
                if (key.first == id) {
                    frames.push_back(key.second);
                }
            }
            return frames;
        };
        hooks.mireloNotes = [this](unsigned int id, int frame) { return comments[{id, frame}]; };
        hooks.annotatedFrames = [this](unsigned int id, bool, bool) {
            std::vector<int> frames;
            for (const auto& [key, note] : notes) {
                if (key.first == id) {
                    frames.push_back(key.second);
                }
            }
            return frames;
        };
        // An empty optional means that the frame has no note at all, which an empty string could
        // not tell apart from a note without text.
        hooks.frameNote = [this](unsigned int id, int frame) -> std::optional<QString> {
            const auto found = notes.find({id, frame});
            return found == notes.end() ? std::nullopt : std::optional<QString>(found->second);
        };
        // A frame without an entry gets a default SavedFrameImages, so a test with notes alone
        // need not fill this map.
        hooks.savedFrameImages = [this](unsigned int id, int frame) { return images[{id, frame}]; };
        // Frame numbers (style 5) as an item's clock counts them, from 1 here.
        hooks.frameTimeString = [](int frame, unsigned int, double, int style) {
            return 5 == style ? QString::number(frame + 1)
                              : QString("t%1s%2").arg(frame).arg(style);
        };
        hooks.setupSaveFrameFolder = [this] { return folder; };
        folder = q(dir.path());
        GetApplicationState()->showTimecodeInPDF = true;
        GetApplicationState()->showFeetInPDF = false;
    }
    void TearDown() override {
        GetServiceHooks() = ServiceHooks();
        ResetApplicationHooksForTests();
        // This has to run before the controller is reset, because it is called on the controller
        // that did the exports.
        GetApplicationController()->RemoveKorvalaTempFolder();
        ResetApplicationControllerForTests();
        ResetApplicationStateForTests();
    }

    // The HTML the export builds, through the web-view route with a printer that only reads it.
    QString html(bool annotations) {
        // The web view route is forced, as it is the one that hands its HTML file to a hook.
        GetApplicationState()->exportPDFViaWebEngine = true;
        QString document;
        GetServiceHooks().printHtmlToPdf = [&](const QString&, const QString& htmlPath,
                                               std::function<void(bool)> done) {
            // The file is read before done is called, while the export is still waiting for the
            // printer and the page is in place.
            document = mirelo::apptest::readTextFile(htmlPath);
            // Reporting failure makes the export go on to its other writer, so a PDF can still
            // appear in the temporary folder.
            done(false);
        };
        if (annotations) {
            GetApplicationController()->ExportAnnotationsAndNotesToPDF();
        } else {
            GetApplicationController()->ExportNotesToPDF();
        }
        // Messages from this export are dropped, so a test that checks messages has to export
        // without this helper.
        messages.clear();
        return document;
    }

    TempDir dir;
    QString folder;
    std::vector<NotesPdfItem> items;
    // Keyed by item id and zero-based frame. The list holds the texts of one frame in the order
    // they are printed.
    std::map<std::pair<unsigned int, int>, QStringList> comments;
    std::map<std::pair<unsigned int, int>, QString> notes;
    std::map<std::pair<unsigned int, int>, SavedFrameImages> images;
    QStringList messages;
    int locks = 0;
};

const QString style = "<style TYPE='text/css'>.breakhere {page-break-before: always}"
                      ".dontbreakhere {page-break-inside: avoid}</style>";

// An empty right text still prints an empty cell, while rightCell false leaves the cell out. The
// export produces both forms, so the two are kept apart here.
QString header(const QString& left, const QString& right, bool rightCell = true) {
    QString out =
        "<br><table cellspacing='0' width='99%'><tr><td style='text-align:left'>" + left + "</td>";
    if (rightCell) {
        out += "<td style='text-align:right'>" + right + "</td>";
    }
    return out + "</tr></table>";
}

} // namespace

TEST_F(NotesPdfTest, PrinterRouteWritesThePdfWithTheNotesAsText) {
    if (!mirelo::test::haveProgram("pdftotext") || !mirelo::test::haveProgram("pdftoppm")) {
        MIRELO_SKIP_MISSING() << "poppler-utils missing";
    }
    GetApplicationState()->exportPDFViaWebEngine = false;
    // The blank line and the tags are deliberate: the tags must reach the PDF as visible text
    // instead of making the word bold.
    comments[{1, 10}] = QStringList{"First line\n\nThird <b>line</b>", "A reply"};
    comments[{4, 2}] = QStringList{"On the last item"};
    // A value the export would not report, so a callback that was never called differs from one
    // called with an empty path.
    std::string reported = "unset";
    const std::string path = GetApplicationController()->ExportNotesToPDF(
        [&](const std::string& written) { reported = written; });
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, reported);
    EXPECT_EQ(q(dir / "notes.pdf"), QString::fromStdString(path));
    EXPECT_EQ(0, locks);
    EXPECT_TRUE(messages.isEmpty());

    const QString text = runTool("pdftotext", {QString::fromStdString(path), "-"});
    for (const char* expected :
         {"Shot <one>", "Frame: 11", "Timecode: t10s2", "First line", "Third <b>line</b>",
          "A reply", "Last & end", "On the last item"}) {
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains("Sequence"));
    EXPECT_FALSE(text.contains("Middle"));
    // The second contributing item starts a new page.
    EXPECT_TRUE(runTool("pdfinfo", {QString::fromStdString(path)})
                    .contains(QRegularExpression("Pages:\\s+2\\n")));
    // Drawing the pages shows that the file can be rendered, beyond its text being readable.
    EXPECT_EQ(0, mirelo::test::run("pdftoppm -r 30 -png '" + path + "' '" +
                                   (dir / "page").string() + "'"));
    EXPECT_FALSE(QImage(q(dir / "page-1.png")).isNull());

    // Nothing is overwritten.
    QFile(q(dir / "notes(1).pdf")).open(QIODevice::WriteOnly);
    // The first export made notes.pdf and the line above made notes(1).pdf, so the next free
    // number is 2.
    EXPECT_EQ(q(dir / "notes(2).pdf"),
              QString::fromStdString(GetApplicationController()->ExportNotesToPDF()));
}

TEST_F(NotesPdfTest, NotesVariantDocument) {
    // The blank line inside the first text and the empty second text must both vanish. The header
    // appears once for each text that is left, so twice and not three times.
    comments[{3, 4}] = QStringList{"one\n\ntwo", "", "reply"};
    GetApplicationState()->showFeetInPDF = true;
    GetApplicationState()->showTimecodeInPDF = false;
    const QString right = "Feet: t4s3";
    EXPECT_EQ(style + "<h2>Middle</h2>" + header("Frame: 5", right) +
                  "<div>one</div><div>two</div>" + header("Frame: 5", right) + "<div>reply</div>\n",
              html(false));

    // Notes on the first and the last item: only the last starts with a page break.
    comments.clear();
    comments[{1, 0}] = QStringList{"a"};
    comments[{4, 1}] = QStringList{"b"};
    GetApplicationState()->showFeetInPDF = false;
    const QString document = html(false);
    // The searched text is also the tail of "dontbreakhere'>", so a count of 1 means one page
    // break and no wrapper of that kind either.
    EXPECT_EQ(1, document.count("breakhere'>"));
    EXPECT_TRUE(document.contains("<p class='breakhere'><h2>Last &amp; end</h2>"));
    EXPECT_TRUE(document.contains("<h2>Shot &lt;one&gt;</h2>"));
}

TEST_F(NotesPdfTest, HeadersOfAudioAndPdfItems) {
    // The fourth field marks the audio item. The second item differs in its third field, 2 instead
    // of 0, and has no frame rate.
    items = {{5, "Audio", 0, true, 48.0F, false}, {6, "Doc", 2, false, 0.0F, false}};
    comments[{5, 3}] = QStringList{"x"};
    comments[{6, 0}] = QStringList{"y"};
    GetApplicationState()->showFeetInPDF = true;
    const QString document = html(false);
    // The hook gives "t3s0" for frame 3 in style 0, and the export adds the final s. Feet and
    // timecode are both on here, yet the right cell stays empty for these items.
    EXPECT_TRUE(document.contains(header("Time: t3s0s", "")));
    EXPECT_TRUE(document.contains(header("Frame: 1", "")));

    GetApplicationState()->showFeetInPDF = false;
    GetApplicationState()->showTimecodeInPDF = false;
    // With feet and timecode both off the right cell is gone altogether, not just empty.
    EXPECT_TRUE(html(false).contains(header("Time: t3s0s", "", false) + "<div>x</div>"));
}

TEST_F(NotesPdfTest, AnnotationsVariantPlacesSavedImagesThenTheNote) {
    QImage(1920, 1080, QImage::Format_RGB32).save(q(dir / "wide.png"));
    QImage(400, 300, QImage::Format_RGB32).save(q(dir / "small.png"));
    const QString wide = q(dir / "wide.png");
    const QString small = q(dir / "small.png");
    notes[{1, 0}] = "note\nlines";
    // The empty path in the first list must be skipped. The small image is given twice, in the
    // second list and as the last field, and is expected twice in the document.
    images[{1, 0}] = SavedFrameImages{{wide, QString()}, {small}, small};
    notes[{1, 7}] = "no image";
    const QString right = "Timecode: t0s2";
    auto img = [](const QString& path, int w, int h) {
        return "<div style='text-align:center'><img src='" + path +
               "' width=" + QString::number(w) + " height=" + QString::number(h) + "/></div>";
    };
    // The header and the first image share one wrapper, so a page break cannot part them. The wide
    // image is scaled to 700 across: 1080 * 700 / 1920 is 393.75, cut to 393. The small one fits
    // and keeps its size.
    EXPECT_EQ(style + "<h2>Shot &lt;one&gt;</h2>" + "<div class='dontbreakhere'>" +
                  header("Frame: 1", right) + img(wide, 700, 393) + "</div>" +
                  img(small, 400, 300) + "<br>" + img(small, 400, 300) +
                  "<div>note</div><div>lines</div>" + "<div class='dontbreakhere'>" +
                  header("Frame: 8", "Timecode: t7s2") + "</div><div>no image</div>\n",
              html(true));
}

TEST_F(NotesPdfTest, ImageSizes) {
    struct Case {
        int w, h;
        bool web;
        int outW, outH;
    };
    // The width limit is 475, or 700 for the web view, and the height limit on the printer route
    // is 675. For 500 by 2000 the height decides: 500 * 675 / 2000 is 168.75, cut to 168. Smaller
    // images are not enlarged, and a file that cannot be read gives 0 by 0.
    const Case cases[] = {
        {1920, 1080, false, 475, 267}, {1920, 1080, true, 700, 393}, {400, 300, false, 400, 300},
        {500, 2000, false, 168, 675},  {600, 1800, false, 225, 675}, {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        QString path = q(dir / "missing.png");
        if (c.w > 0) {
            path = q(dir / (std::to_string(c.w) + "x" + std::to_string(c.h) + ".png"));
            QImage(c.w, c.h, QImage::Format_RGB32).save(path);
        }
        GetApplicationState()->exportPDFViaWebEngine = c.web;
        // Starting from -1 shows that both values are written even for the missing file, where 0
        // is expected.
        int w = -1;
        int h = -1;
        GetApplicationController()->GetImageSizeForPDF(path, w, h);
        EXPECT_EQ(c.outW, w);
        EXPECT_EQ(c.outH, h);
    }
}

TEST_F(NotesPdfTest, WriteFailuresAreReportedAndNoPathIsAnswered) {
    comments[{1, 0}] = QStringList{"a"};
    // The save-frame folder is a file: nothing can be written below it.
    std::ofstream(dir / "blocked") << "x";
    folder = q(dir / "blocked");
    GetApplicationState()->exportPDFViaWebEngine = false;
    std::string reported = "unset";
    EXPECT_EQ("", GetApplicationController()->ExportNotesToPDF(
                      [&](const std::string& path) { reported = path; }));
    // On failure the callback still runs, with an empty path, so a caller waiting for it is not
    // left hanging.
    EXPECT_EQ("", reported);
    ASSERT_EQ(1, messages.size());
    EXPECT_TRUE(messages[0].contains("blocked/notes.pdf"));
    // This is the system's own text for a path that leads through a plain file, so the message
    // carries the real cause.
    EXPECT_TRUE(messages[0].contains("Not a directory")) << messages[0].toStdString();

    // The web view's route reports once the page has been printed, not before.
    folder = q(dir.path());
    messages.clear();
    GetApplicationState()->exportPDFViaWebEngine = true;
    std::function<void(bool)> finish;
    QString pdfPath;
    GetServiceHooks().printHtmlToPdf = [&](const QString& pdf, const QString&,
                                           std::function<void(bool)> done) {
        pdfPath = pdf;
        // Keeping the callback lets the test decide when the print ends and look at the state
        // before that.
        finish = std::move(done);
    };
    reported = "unset";
    // The empty result here means that the print has not finished, not that it failed. Only the
    // callback tells the two apart.
    EXPECT_EQ("", GetApplicationController()->ExportNotesToPDF(
                      [&](const std::string& path) { reported = path; }));
    EXPECT_EQ("unset", reported);
    // The web engine prints to a temporary file beside the name, never to the name itself.
    const QString finalPath = q(dir / "notes.pdf");
    EXPECT_TRUE(pdfPath.startsWith(finalPath + ".")) << pdfPath.toStdString();
    // What it leaves there is not a whole PDF (a disk that filled up): the writer that needs
    // no web engine writes the file, and no part of the first stays.
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // A header with nothing after it stands for a print that was cut short.
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // The engine claims success although the file is incomplete, so the export has to look at the
    // file itself before giving it its final name.
    finish(true);
    EXPECT_EQ(finalPath.toStdString(), reported);
    EXPECT_FALSE(QFileInfo::exists(pdfPath));
    EXPECT_TRUE(messages.isEmpty());
    if (mirelo::test::haveProgram("pdfinfo")) {
        QProcess info;
        info.start("pdfinfo", {finalPath});
        info.waitForFinished(30000);
        // The tool returns 0 only if it could open the document, so the fallback's file is a
        // readable PDF.
        EXPECT_EQ(0, info.exitCode());
    }

    // A web print that fails (a web engine that cannot start): the writer that needs no web
    // engine prints the PDF, on A2 pages, and the export succeeds.
    reported = "unset";
    GetApplicationController()->ExportNotesToPDF([&](const std::string& path) { reported = path; });
    ASSERT_TRUE(finish);
    // The export above left notes.pdf in the folder, so this one has to take the next free name.
    const QString secondPath = q(dir / "notes(1).pdf");
    finish(false);
    EXPECT_EQ(secondPath.toStdString(), reported);
    EXPECT_FALSE(QFileInfo::exists(pdfPath)) << "the web engine's temporary file stays";
    EXPECT_GT(QFileInfo(secondPath).size(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    if (mirelo::test::haveProgram("pdfinfo")) {
        QProcess info;
        info.start("pdfinfo", {secondPath});
        info.waitForFinished(30000);
        EXPECT_TRUE(info.readAllStandardOutput().contains("(A2)"));
    }
}
