// The resources the program names: its built-in scripts compile and do their work against a
// stand-in of the tracking service, its pictures are drawn, and Qt's own translations of the
// two other languages load.
#include "app/core/applicationcontroller.h"
#include "app/core/startup.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTranslator>

#include <gtest/gtest.h>

// Outside every namespace, as the resource initialiser asks.
static void initResources() {
    // The macro expands to a declaration and a call of a function generated at build time. Inside
    // a namespace that function would be looked up there and the link would fail. Resources built
    // into a static library need this call, as the linker may otherwise drop their registration.
    Q_INIT_RESOURCE(scripts);
    Q_INIT_RESOURCE(media);
}

namespace {

// Gives empty bytes when the path can't be opened, so a missing script reads like an empty one. A
// caller that needs to tell must test for emptiness itself.
QByteArray resource(const QString& path) {
    initResources();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

//! Writes the text into the folder and returns the file's path.
QString writeFile(const mirelo::test::TempDir& dir, const char* name, const QByteArray& text) {
    const QString path = QString::fromStdString((dir / name).string());
    QFile file(path);
    // EXPECT rather than ASSERT, since the fatal macros return without a value and so don't
    // compile in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The text reaches the disk at the latest when the file object closes on return, so a process
    // started afterwards with this path reads all of it.
    file.write(text);
    return path;
}

//! Runs python3; returns standard output, or empty with a failure when it does not end well.
QByteArray python(const QStringList& arguments) {
    QProcess process;
    process.start("python3", arguments);
    // Also false when the interpreter can't be started at all. The limit is 30 seconds, so a
    // script that hangs fails the test instead of blocking the run.
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(0, process.exitCode()) << errors.toStdString();
    return process.readAllStandardOutput();
}

TEST(BuiltInScripts, EachCompiles) {
    mirelo::test::TempDir dir;
    for (const char* name : {"edl2otio.py", "orvaneBase.py", "orvaneResolveFilePath.py"}) {
        SCOPED_TRACE(name);
        const QByteArray text = resource(ApplicationController::FullPathForScript(name));
        // An empty file is valid Python, so without this check a script missing from the resources
        // would pass the compile step.
        ASSERT_FALSE(text.isEmpty());
        // Compiling parses the script without running it, so the modules it imports need not be
        // installed. A syntax error ends the process with a non-zero code, which python() reports.
        python({"-m", "py_compile", writeFile(dir, name, text)});
    }
}

// A stand-in of the tracking service's client and of the private script module, then the
// script run in the namespace it gets in the console. Prints the calls it saw as JSON.
const char* const driver = R"(
import contextlib, io, json, sys, types
calls = []
class Component(dict):
    pass
versions = {
    "v1": {"id": "v1", "name": "shot_010", "playable_component": "mp4",
           "components": [Component(id="c1", name="proxy", file_type=".mov"),
                          Component(id="c2", name="original", file_type=".exr"),
                          Component(id="c4", name="scan", file_type=".dpx")]},
    "v2": {"id": "v2", "name": "shot_020", "playable_component": "mp4",
           "components": [Component(id="c3", name="mp4", file_type=".mp4")]},
    "v3": {"id": "v3", "name": "shot_030", "components": []},
}
class Location:
    def get_filesystem_path(self, component):
        if component["file_type"] == ".dpx":
            return None  # no mapping of the location's disk on this machine
        return "/mnt/projects/" + component["id"] + component["file_type"]
class Query:
    def __init__(self, text):
        self.text = text
    def all(self):
        return [versions[v] for v in ("v1", "v2", "v3") if '"' + v + '"' in self.text]
class Session:
    def __init__(self, server_url, api_key, api_user):
        if api_key == "wrong":
            raise RuntimeError("401 not signed in")
        calls.append(["Session", server_url, api_key, api_user])
    def get(self, kind, ident):
        return versions.get(ident) if kind == "AssetVersion" else None
    def query(self, text):
        return Query(text)
    def pick_location(self, component):
        return Location()
sys.modules["orvane_api"] = types.SimpleNamespace(Session=Session)
class Private:
    def __getattr__(self, name):
        return lambda *args: calls.append([name] + list(args))
script = open(sys.argv[1], encoding="utf-8").read()
out = io.StringIO()
namespace = {"__name__": "__main__", "korvalaPrivate": Private()}
for run in json.loads(sys.argv[2]):
    namespace["korvalaScriptArguments"] = run
    with contextlib.redirect_stdout(out):
        exec(compile(script + sys.argv[3], "script", "exec"), namespace)
print(json.dumps({"calls": calls, "printed": out.getvalue()}))
)";

// Hands the driver the script's path, the runs as a JSON array and the tail, which is appended to
// the script's text. The runs execute in order in one process and one namespace, so globals left
// by one run are seen by the next, and their calls gather in a single list. The script's own
// prints are captured, which leaves standard output holding nothing but the result's JSON.
QJsonObject runDriver(const mirelo::test::TempDir& dir, const QByteArray& script,
                      const QJsonArray& runs, const QString& tail = QString()) {
    const QString driverPath = writeFile(dir, "driver.py", driver);
    const QString scriptPath = writeFile(dir, "script.py", script);
    const QByteArray out =
        python({driverPath, scriptPath, QJsonDocument(runs).toJson(QJsonDocument::Compact), tail});
    // Output that isn't JSON gives an empty object here, so a failed driver shows up as a mismatch
    // in the caller's comparisons.
    return QJsonDocument::fromJson(out).object();
}

//! The calls as compact JSON, which a failure prints readably.
std::string calls(std::initializer_list<QJsonArray> list) {
    QJsonArray out;
    for (const QJsonArray& call : list) {
        // Appends the call as one nested element; its items are not merged into the outer array.
        out.append(call);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString();
}

std::string calls(const QJsonObject& result) {
    // Goes through the same compact writer as the expected list, so equal calls give equal text. A
    // result without calls becomes "[]".
    return QJsonDocument(result["calls"].toArray()).toJson(QJsonDocument::Compact).toStdString();
}

TEST(BuiltInScripts, ResolveFilePathAddsTheComponentWithOneSessionPerInterpreter) {
    mirelo::test::TempDir dir;
    const QByteArray script =
        resource(ApplicationController::FullPathForScript("orvaneResolveFilePath.py"));
    QJsonObject run{{"orvaneUrl", "https://orvane.test"},
                    {"apiKey", "k\"ey"},
                    {"apiUser", "ana"},
                    {"componentId", "c1"},
                    {"assetVersionId", "v1"},
                    {"reviewId", "r1"},
                    {"listId", "l1"},
                    {"resourceId", ""},
                    {"shortName", "shot_010 proxy"},
                    {"makeActive", true}};
    QJsonObject second = run;
    second["componentId"] = "c9";
    QJsonObject wrongKey = run;
    wrongKey["apiUser"] = "bo";
    wrongKey["apiKey"] = "wrong";
    // Back to the first user and key after the refused sign-in: the expected calls show no new
    // set-up, so the earlier session is still in use. Component c4 is a .dpx, for which the
    // location returns None, and the path becomes an empty string.
    QJsonObject nowhere = run;
    nowhere["componentId"] = "c4";
    nowhere["shortName"] = "shot_040";
    const QJsonObject result = runDriver(dir, script, {run, second, wrongKey, nowhere});
    // The second run reuses the session; a missing component adds nothing; a refused sign-in
    // is said in a box and adds the version without a file, as does a location that gives no
    // path; every run ends with the add-complete notice.
    EXPECT_EQ(calls({{"ShowBusyMessageBox", "Setting up orvane"},
                     {"Session", "https://orvane.test", "k\"ey", "ana"},
                     {"HideBusyMessageBox"},
                     {"AddMovieForOrvane", "/mnt/projects/c1.mov", "shot_010 proxy", "v1", "r1",
                      "l1", "", true},
                     {"AddMovieComplete"},
                     {"AddMovieComplete"},
                     {"ShowBusyMessageBox", "Setting up orvane"},
                     {"HideBusyMessageBox"},
                     {"ShowMessageBox", "Error connecting to orvane",
                      "An error occured connecting to orvane, please check your orvane "
                      "credentials."},
                     {"AddMovieForOrvane", "", "shot_010 proxy", "v1", "r1", "l1", "", true},
                     {"AddMovieComplete"},
                     {"AddMovieForOrvane", "", "shot_040", "v1", "r1", "l1", "", true},
                     {"AddMovieComplete"}}),
              calls(result));
    // Holds the prints of all four runs in order, so the first run's message can be tested at the
    // start and the third run's only by search.
    const QString printed = result["printed"].toString();
    EXPECT_TRUE(printed.startsWith("Added /mnt/projects/c1.mov\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Error connecting to orvane\nAn error occured connecting to "
                                 "orvane, please check your orvane credentials.\n"));
}

TEST(BuiltInScripts, TheBaseClassAddsEachVersionsComponentAndNamesThoseWithout) {
    mirelo::test::TempDir dir;
    // The class names OrvaneBase without importing it, so it runs only if the loaded text defines
    // the base before it.
    QString name = writeFile(dir, "add.py",
                             "class Add(OrvaneBase):\n"
                             "    pass\n");
    const QByteArray script = GetApplicationController()->LoadScriptWithBaseClass(name).toUtf8();
    // One run with empty arguments is enough, as the tail makes the call itself. It opens with a
    // line break so that it starts on its own line whatever the script ends with. With the names
    // "proxy" and the playable type, v1 gives its proxy c1, v2 has no proxy but its playable type
    // mp4 matches c3, and v3 has no components and is reported by name.
    const QJsonObject result =
        runDriver(dir, script, {QJsonObject()},
                  "\nAdd('https://orvane.test', 'key', 'ana', ['v1', 'v2', 'v3'], "
                  "'proxy, @TobrikPlayableComponent@', False).run()\n");
    // Only the first added version becomes current; the playable type is put in the names.
    EXPECT_EQ(
        calls(
            {{"ShowBusyMessageBox", "Setting up orvane"},
             {"Session", "https://orvane.test", "key", "ana"},
             {"HideBusyMessageBox"},
             {"AddMovieForOrvane", "/mnt/projects/c1.mov", "shot_010", "v1", "", "", ".mov", true},
             {"AddMovieForOrvane", "/mnt/projects/c3.mp4", "shot_020", "v2", "", "", ".mp4", false},
             {"ShowNoComponentsFoundMessage", "shot_030"},
             {"AddMovieComplete"}}),
        calls(result));
}

TEST(Pictures, TheWindowIconAndTheColourPickerCursorAreDrawn) {
    const QImage icon(":/Resources/appIcon.png");
    // A picture that fails to load has size 0 by 0, so stopping here also keeps the pixel reads
    // below within bounds.
    ASSERT_EQ(QSize(256, 256), icon.size());
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(0, qAlpha(icon.pixel(0, 0))) << "rounded corners";
    // Setting the alpha bits on the pixel leaves just its colour to compare, as qRgb gives a fully
    // opaque value.
    EXPECT_EQ(qRgb(255, 255, 255), icon.pixel(128, 128) | 0xff000000u) << "the play sign";
    EXPECT_GT(qBlue(icon.pixel(128, 20)), qGreen(icon.pixel(128, 20))) << "violet ground";

    const QImage cursor(":/Resources/colour_picker.png");
    ASSERT_EQ(QSize(32, 32), cursor.size());
    // The pipette's tip is the picture's centre, where the cursor's hot spot lies; it points
    // down to the left, so the lower-left corner stays clear.
    EXPECT_EQ(255, qAlpha(cursor.pixel(16, 15)));
    // Rows count downwards, so (4, 28) lies at the lower left and (26, 6) at the upper right.
    EXPECT_EQ(0, qAlpha(cursor.pixel(4, 28)));
    EXPECT_EQ(255, qAlpha(cursor.pixel(26, 6)));
}

TEST(Pictures, EveryImageOfTheStyleSheetExistsAndTheCheckBoxesDiffer) {
    // Captures what stands between the brackets: "url(:/a.svg)" gives ":/a.svg". Quotes around a
    // path would be captured too and fail the comparison below.
    static const QRegularExpression url(R"(url\(([^)]+)\))");
    QStringList images;
    for (const auto& match : url.globalMatch(applicationStyleSheet())) {
        images << match.captured(1);
    }
    // Compares the whole list in order of appearance, so an image added, repeated or moved in the
    // style sheet fails here. It must be fatal, because drawn[0] and drawn[1] are read at the end.
    ASSERT_EQ(
        (QStringList{":/Resources/checkbox_unchecked.svg", ":/Resources/checkbox_checked.svg"}),
        images);
    std::vector<QImage> drawn;
    for (const QString& path : images) {
        QSvgRenderer svg(path);
        ASSERT_TRUE(svg.isValid()) << path.toStdString();
        QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
        // A new image's pixels are uninitialised; without the fill, the alpha test and the
        // comparison of the two boxes would rest on chance values.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // The middle of the box's top edge, which has to be solid in both states.
        EXPECT_EQ(255, qAlpha(image.pixel(7, 1))) << path.toStdString();
        drawn.push_back(image);
    }
    EXPECT_NE(drawn[0], drawn[1]) << "checked looks unlike unchecked";
}

TEST(Pictures, TheConsoleIconsTheFramePlaceholderAndTheLogoAreDrawn) {
    struct Case {
        const char* path;
        QSize size;
    };
    const Case cases[] = {
        {":/Resources/editsave.svg", {24, 24}},     {":/Resources/editoptions.svg", {24, 24}},
        {":/Resources/editindent.svg", {24, 24}},   {":/Resources/editfont.svg", {24, 24}},
        {":/Resources/editrun.svg", {24, 24}},      {":/Resources/scriptCloseButton.svg", {12, 12}},
        {":/Resources/ovr/panorama.svg", {48, 48}}, {":/Resources/splashLogo.svg", {400, 96}},
    };
    // Every picture side by side, four times their size, on the console's dark ground.
    QImage sheet(4 * (24 * 7 + 400 + 8 * 8), 4 * 104, QImage::Format_ARGB32);
    sheet.fill(QColor(43, 43, 43));
    QPainter sheetPainter(&sheet);
    int x = 0;
    std::vector<QImage> drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QSvgRenderer svg(QString(c.path));
        ASSERT_TRUE(svg.isValid());
        // The size the SVG itself declares, in unscaled units; the drawing below is four times as
        // large each way.
        EXPECT_EQ(c.size, svg.defaultSize());
        QImage image(c.size * 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        int opaque = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                // Counts pixels more than half opaque, so faint anti-aliased edges don't add to
                // the total.
                opaque += qAlpha(image.pixel(px, py)) > 128 ? 1 : 0;
            }
        }
        // Drawn, and not a filled square.
        EXPECT_GT(opaque, image.width() * image.height() / 50);
        // For a 24 by 24 icon the image has 96 * 96 = 9216 pixels, so the count must lie above 184
        // and below 8294.
        EXPECT_LT(opaque, image.width() * image.height() * 9 / 10);
        // Compares with the pictures drawn before this one, which joins the list afterwards and so
        // never meets itself. Images of different sizes count as different.
        for (const QImage& other : drawn) {
            EXPECT_NE(other, image) << "each picture is its own";
        }
        drawn.push_back(image);
        // Starts 16 pixels down: the tallest picture is 96 * 4 = 384 high, which leaves 16 below
        // it in the sheet's 416. A 24-wide icon moves x on by 96 + 32 = 128.
        sheetPainter.drawImage(x, 16, image);
        x += image.width() + 32;
    }
    sheetPainter.end();
    // Saving doesn't create folders, so the folder has to exist first; mkpath also accepts one
    // that is already there. The sheet is for looking at, and the test checks only that it could
    // be written.
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    EXPECT_TRUE(sheet.save(QString(MIRELO_TEST_OUTPUT_DIR) + "/drawn_pictures.png"));
}

TEST(Translations, QtsOwnTextsLoadForChineseAndJapanese) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* file : {"qt_zh_CN.qm", "qt_ja.qm", "qt_en.qm"}) {
        SCOPED_TRACE(file);
        // A fresh translator for each file, asked directly without being installed, so no text
        // from another language can answer.
        QTranslator translator;
        ASSERT_TRUE(translator.load(file, folder)) << "from " << folder.toStdString();
        // English is tested for loading alone, since its text for "Cancel" would not differ from
        // the source.
        if (QString(file) != "qt_en.qm") {
            const QString cancel = translator.translate("QPlatformTheme", "Cancel");
            // A text that isn't found comes back empty, and empty also differs from "Cancel", so
            // the next check alone would let a missing translation through.
            EXPECT_FALSE(cancel.isEmpty());
            EXPECT_NE("Cancel", cancel);
        }
    }
}

} // namespace
