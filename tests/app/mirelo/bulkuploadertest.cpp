// The bulk uploader: its entries and their persisted defaults, manifests (validation, load,
// export), the proxy encoder queue with small scripts as the bake tool, the window's queue and
// rows, and the upload run's checks, bake command lines and routes, seen in the requests the
// strict local asset service and the desktop agent's fake receive.

#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/mirelo/mirelobulkuploadercell.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::waitFor;

// GoogleTest finds PrintTo through argument-dependent lookup, so the overloads must sit in the
// namespace of the Qt types. Where Qt is built with a namespace these macros open it; otherwise
// they expand to nothing and the functions are global.
QT_BEGIN_NAMESPACE
//! Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// The items are joined with bars, so "a" and "b" print as {a|b}. An empty list and a list of one
// empty string both print as {}, which matters when a failure seems to show two equal values.
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join("|").toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

// Creates the parent folders first, so that a name such as "take/sounds/track.wav" needs no
// preparation, and truncates an existing file, so that a test can rewrite one manifest path for
// each case. The ASSERT needs a void function and ends this helper alone: the calling test goes on
// after a failed open.
void writeUploadFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

// The fakes log a request body as a string inside the log entry, so it is parsed a second time
// here. A body that is no JSON object gives an empty object, and the lookups on it then yield
// empty values instead of failing.
QJsonObject uploadBodyOf(const QJsonObject& entry) {
    return QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
}

//! The desktop agent's local fake.
class UploaderAgent : public mirelo::test::PythonFake {
public:
    // The member's initial 0 is set before this body runs, so the port returned by start() is what
    // remains. The two ids are the ones the fake answers with; the run test waits for REQ-1 to
    // appear on the item.
    UploaderAgent() {
        port = start(MIRELO_AGENT_FAKE, QJsonObject{{"requestId", "REQ-1"}, {"uploadId", "UP-1"}},
                     {}, {"PORT"})[0];
    }
    int port = 0;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A file that cannot
// be opened is reported and gives an empty object, so the caller's own checks fail as well.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

//! What the message boxes showed, title and text each.
struct Boxes {
    // Both hooks capture this object, so it has to outlive every call of them. It is therefore
    // declared as a local at the top of a test and takes the hooks down again in its destructor.
    Boxes() {
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            shown << title + " | " + text;
        };
        // Records the title alone and reads answerYes at the time of the call, so a test can
        // switch the answer between two questions, as the deletion test does.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString&,
                                                   const QString&, const QString&) {
            asked << title;
            return answerYes;
        };
    }
    // The capturing hooks are cleared before InstallHooks runs, so that nothing refers to this
    // object once it is gone.
    ~Boxes() {
        GetApplicationHooks().showMessage = nullptr;
        GetApplicationHooks().askQuestion = nullptr;
        // Set by the export test itself, with a lambda that refers to that test's locals. It is
        // cleared here because Boxes is the object whose destructor runs at the end of that test,
        // even when an ASSERT leaves it early.
        MessageBoxes::tripleAnswerForTests = nullptr;
        MessageBoxes::InstallHooks();
    }
    QStringList shown;
    QStringList asked;
    bool answerYes = true;
};

// The uploader works on process-wide state: the application state, the playlist, the default entry
// and the client instance. The fixture saves or resets what it touches on both sides of a test, so
// the tests do not depend on their order. A new test that changes further global settings has to
// restore them itself.
class BulkUploader : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        state = GetApplicationState();
        savedUploader = state->mireloPreferredUploader;
        savedLogging = state->mireloEnableLogging;
        savedAudio = state->fileSequenceAudio;
        savedMultiPart = state->disableMultiPartUploads;
        // A context is made just when the controller has none. The member then doubles as a flag:
        // TearDown resets the controller if this fixture supplied the context and leaves one that
        // was already there alone.
        if (!GetVlrController()->GetContext()) {
            context = vl::system::Context::create();
            vl::timeline::init(context);
            GetVlrController()->SetContext(context);
        }
        // The default entry is a static member, so values left by an earlier test would otherwise
        // flow into new entries. It is reset before the dialog is built.
        MireloBulkUploaderDialog::defaultFileUpload = FileUpload();
        dialog = std::make_unique<MireloBulkUploaderDialog>();
        ASSERT_TRUE(folder.isValid());
    }
    // The dialog goes first, while the fakes, the playlist items and the client state it works
    // with still exist. The fakes are then asked for deviations before they are stopped, and the
    // saved settings come back last.
    void TearDown() override {
        dialog.reset();
        if (agent) {
            // An empty text means the fake noted nothing out of order, so each test that starts
            // the agent checks the exchange with it without a line of its own. The same is done
            // for the service below.
            EXPECT_EQ("", agent->deviations().toStdString());
            // The variable names the port of a process that is about to end. Left in place, it
            // would point later tests in this process at a port nobody answers on.
            qunsetenv("MIRELO_AGENT_PORT");
            agent.reset();
        }
        if (service) {
            EXPECT_EQ("", service->deviations().toStdString());
            service.reset();
        }
        state->disableMultiPartUploads = savedMultiPart;
        KVFileDialog::answerForTests = nullptr;
        GetPlaylistController()->ClearPlaylist();
        // Items queued by path lie outside the playlist order, so clearing the playlist is not
        // enough; the movie list is emptied id by id as well.
        for (unsigned int id : GetPlaylistController()->GetMovieIds()) {
            GetPlaylistController()->RemoveMovieFromMovielist(id);
        }
        state->mireloPreferredUploader = savedUploader;
        state->mireloEnableLogging = savedLogging;
        state->fileSequenceAudio = savedAudio;
        MireloBulkUploaderDialog::defaultFileUpload = FileUpload();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        if (context) {
            ResetVlrControllerForTests();
        }
    }

    //! The strict local asset service, signed in, with plain PUT uploads to its storages.
    void startService(std::vector<MireloStorage> storages) {
        service = std::make_unique<mirelotest::FakeMireloService>(QJsonObject{
            {"accounts", QJsonArray{mirelotest::account("ann@example.com", "pass-1", "TOKEN-ANN")}},
            {"storageDir", stored.path()}});
        // Ends this helper alone, before the client is pointed at a service that did not start.
        // The calling test still continues and fails at its later checks.
        ASSERT_NE(0, service->port);
        state->mireloBaseUrl = service->baseUrl().toStdString();
        state->disableMultiPartUploads = true;
        Mirelo* mirelo = MireloInstance();
        mirelo->appId = "APP-1";
        // Has to be the token given to the account above, since it is what signs the client in
        // without a login exchange.
        mirelo->authToken = "TOKEN-ANN";
        mirelo->storages = std::move(storages);
    }
    //! The desktop agent's fake, answering the uploader (its poll stopped).
    void startAgent() {
        agent = std::make_unique<UploaderAgent>();
        ASSERT_NE(0, agent->port);
        qputenv("MIRELO_AGENT_PORT", QByteArray::number(agent->port));
        // The run test sets agentRunning by hand and compares counts of the agent's HTTP entries.
        // A poll in the background could change both between two checks.
        MireloAgentUploader::Get()->statusTimer->stop();
    }
    //! The bodies of the assets the service was asked to create, in order.
    QList<QJsonObject> assetCreations() const {
        QList<QJsonObject> found;
        for (const QJsonObject& request : service->requests("POST /API/assets/v1/assets/")) {
            // The log is searched by the beginning of the request, which also matches longer paths
            // below this one. The exact comparison keeps just the requests that create an asset.
            if ("/API/assets/v1/assets/" == request.value("path").toString()) {
                found << uploadBodyOf(request);
            }
        }
        return found;
    }
    //! The ids the service gave the assets it created, in order.
    QStringList createdAssetIds() const {
        // Uses the same search and filter as assetCreations(), so the same index in both lists
        // means the same request. The run test relies on this to find the id that belongs to a
        // title.
        QStringList found;
        for (const QJsonObject& request : service->requests("POST /API/assets/v1/assets/")) {
            if ("/API/assets/v1/assets/" == request.value("path").toString()) {
                found << QJsonDocument::fromJson(request.value("reply").toString().toUtf8())
                             .object()
                             .value("id")
                             .toString();
            }
        }
        return found;
    }
    //! The bodies of the requests to the path, below the asset's files API.
    QList<QJsonObject> fileRequests(const QString& method, const QString& path) const {
        QList<QJsonObject> found;
        // The search takes the method and the common beginning of the path, and the end is
        // compared here. Callers pass the asset id along, for example "/" + id + "/files", to
        // leave out the records of other assets.
        for (const QJsonObject& request : service->requests(method + " /API/files/v1/assets/")) {
            if (request.value("path").toString().endsWith(path)) {
                found << uploadBodyOf(request);
            }
        }
        return found;
    }
    //! Every publish the client runs has ended.
    bool publishesEnded() const {
        // Also true before a first publish has started. Waits therefore combine it with a count of
        // created assets, or call it after a publish has been seen in fileTasks.
        return MireloInstance()->fileTasks.empty() && MireloInstance()->sequenceContexts.empty();
    }
    // The name equals the id, so a test that compares one need not set up the other. The purpose
    // is FILES, which the dialog accepts for uploads and gateways, unlike PROXIES.
    static MireloStorage storage(const QString& id, const QString& method,
                                 const QString& mount = {}) {
        MireloStorage made;
        made.id = id;
        made.name = id;
        made.method = method;
        made.mountPoint = mount;
        made.purpose = "FILES";
        return made;
    }

    //! A file under the case's folder.
    QString file(const QString& name, const QByteArray& bytes = "x") {
        const QString path = folder.filePath(name);
        writeUploadFile(path, bytes);
        return path;
    }
    //! A playlist item for the path (in the playlist order), its fields set by `set`.
    unsigned int item(const QString& path, const std::function<void(Movie&)>& set = {}) {
        // The item gets its path both through NewMovie and as filePath, and `set` runs last so
        // that it can override either this path or any other field. Without a callback the empty
        // std::function tests false and is skipped.
        PlaylistController* playlist = GetPlaylistController();
        Movie* movie = playlist->NewMovie(path.toStdString());
        movie->filePath = path.toStdString();
        if (set) {
            set(*movie);
        }
        return movie->id;
    }
    // The pointer is dereferenced without a check, so the id must belong to an item still in the
    // movie list. Tests that expect an item to be gone ask MovieIndexIsValid instead.
    Movie& movie(unsigned int id) { return *GetPlaylistController()->GetMovie(id); }
    FileUpload* entry(int index) { return dialog->fileUploads.at(index); }
    QTableWidget* table() { return dialog->findChild<QTableWidget*>("tableWidget_uploadList"); }
    // Looks the cell up anew on each call. Tests fetch a row again after a choice or a refresh
    // rather than trust an older pointer, because the window may put another widget there. A row
    // that does not exist gives null.
    MireloBulkUploaderCell* row(int index) {
        return qobject_cast<MireloBulkUploaderCell*>(table()->cellWidget(index, 0));
    }

    ApplicationState* state = nullptr;
    int savedUploader = 0;
    bool savedLogging = false;
    int savedAudio = 1;
    // Stays null when the controller already had a context at SetUp.
    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<MireloBulkUploaderDialog> dialog;
    QTemporaryDir folder;
    // Where the fake service keeps what is uploaded to it. It is declared before the service, so
    // that on destruction the folder outlives the process that writes to it.
    QTemporaryDir stored;
    bool savedMultiPart = false;
    std::unique_ptr<mirelotest::FakeMireloService> service;
    std::unique_ptr<UploaderAgent> agent;
};

} // namespace

// Writes the defaults out through the hooks, clears them and reads them back. The comparison with
// the written object is exact, so a fourth key would fail it just as a missing one would.
TEST_F(BulkUploader, TheDefaultEntryPersistsItsThreeSettings) {
    ApplicationHooks& hooks = GetApplicationHooks();
    ASSERT_TRUE(hooks.bulkUploaderDefaults && hooks.readBulkUploaderDefaults);
    FileUpload& defaults = MireloBulkUploaderDialog::defaultFileUpload;
    defaults.cleanUp = true;
    defaults.uploadedFileHeight = 720;
    defaults.uploadedFileCodec = "VP9";
    // Set to show that a field other than the three stays out of the written object.
    defaults.storageId = "not persisted";
    const QJsonObject written = hooks.bulkUploaderDefaults();
    EXPECT_EQ(
        QJsonObject({{"cleanUp", true}, {"uploadedFileHeight", 720}, {"uploadedFileCodec", "VP9"}}),
        written);

    // Clears the values first, so that those found afterwards can have come from the JSON alone.
    defaults = FileUpload();
    hooks.readBulkUploaderDefaults(written);
    EXPECT_TRUE(defaults.cleanUp);
    EXPECT_EQ(720, defaults.uploadedFileHeight);
    EXPECT_EQ("VP9", defaults.uploadedFileCodec);

    // Missing keys keep the built-in values.
    defaults = FileUpload();
    hooks.readBulkUploaderDefaults(QJsonObject{{"cleanUp", true}});
    EXPECT_EQ("ProRes", defaults.uploadedFileCodec);
    EXPECT_EQ(FileUpload::NativeHeight, defaults.uploadedFileHeight);

    // A copy carries the id and every value but never the frame-sequence publish.
    FileUpload source;
    // Gives the source a task to lose: without one, the null check on the copy would pass whatever
    // the copy constructor did.
    source.publishTask = std::make_shared<PublishFrameSequenceTask>();
    source.assetName = "a";
    const FileUpload copy(source);
    EXPECT_EQ(source.uploadId, copy.uploadId);
    EXPECT_EQ("a", copy.assetName);
    EXPECT_EQ(nullptr, copy.publishTask);
    // Two entries made separately differ in their id, while a copy shares its source's id. The id
    // names the folder an entry's proxy is baked into, so two queued entries with one id and one
    // asset name would write the same file.
    EXPECT_NE(FileUpload().uploadId, FileUpload().uploadId);
}

// The five storages are arranged so that the first three each break one condition: P has the
// purpose PROXIES, M has a mount point and S is not GCS. G and H both fit, and the earlier one, G,
// is taken.
TEST_F(BulkUploader, TheDefaultStorageAndCollectionComeFromTheServiceAndTheCaller) {
    FileUpload& defaults = MireloBulkUploaderDialog::defaultFileUpload;
    MireloInstance()->storages = {{"", "P", "Proxies", "GCS", "", "PROXIES", ""},
                                  {"", "M", "Mounted", "GCS", "/mnt/g", "FILES", ""},
                                  {"", "S", "S3 files", "S3", "", "FILES", ""},
                                  {"", "G", "Google", "GCS", "", "FILES", ""},
                                  {"", "H", "Other", "GCS", "", "FILES", ""}};
    dialog->setDefaultStorage();
    EXPECT_EQ("G", defaults.storageId);
    EXPECT_EQ("Google", defaults.storageName);
    // Leaves P, M and S, none of which qualifies. The default then keeps G although the client no
    // longer lists it.
    MireloInstance()->storages.resize(3);
    dialog->setDefaultStorage();
    EXPECT_EQ("G", defaults.storageId); // none fits: unchanged

    // Of the two leading slashes one is dropped, so "//A/B/" becomes "/A/B/". The caller's
    // collection id is taken over as it is.
    dialog->show("C-1", "//A/B/");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ("C-1", defaults.collectionId);
    EXPECT_EQ("/A/B/", defaults.collectionPath);
    // The queue table is hidden behind the drop hint while the queue is empty.
    EXPECT_FALSE(table()->isVisible());
    EXPECT_TRUE(dialog->findChild<QWidget*>("groupBox_background")->isVisible());
    mirelotest::windowShot(dialog.get(), "bulkuploader_empty.png");
}

// A table of manifests with the exact message each one gives; an empty message marks a valid file.
// It also fixes how tasks are named: by their index from zero, as in "tasks[1] must be an object"
// for the second one.
TEST_F(BulkUploader, ManifestValidationNamesTheFirstBrokenRule) {
    struct Case {
        QByteArray text;
        QString error;
    };
    const QString path = folder.filePath("m.json");
    // Some pairs show where a rule ends. A task of {} is valid when the defaults supply filePath,
    // but an empty default path counts as missing. A rate may be fractional while inputVideoLevels
    // may not. An empty codec is accepted, since it is a choice of its own, while "h264 -y" is
    // refused.
    const std::vector<Case> cases = {
        {R"({"tasks":[{"filePath":"/a.mov"}]})", ""},
        {R"({"defaults":{"filePath":"/a.mov"},"tasks":[{}]})", ""},
        {R"({"tasks":[{"filePath":"/a","generateKeyframes":true,"frameSeqFPS":23.976}]})", ""},
        {R"([1])", "top-level value must be an object"},
        {R"({"tasks":[{"filePath":"/a"}],"extra":1})",
         "unknown top-level field 'extra' (expected 'defaults' or 'tasks')"},
        {R"({"defaults":[],"tasks":[]})", "'defaults' must be an object"},
        {R"({"defaults":{"verbose":1},"tasks":[]})", "defaults: field 'verbose' must be a boolean"},
        {R"({"defaults":{}})", "'tasks' must be an array"},
        {R"({"tasks":[]})", "'tasks' is empty"},
        {R"({"tasks":[{"filePath":"/a"},3]})", "tasks[1] must be an object"},
        {R"({"tasks":[{"filePath":5}]})", "tasks[0]: field 'filePath' must be a string"},
        {R"({"tasks":[{"filePath":"/a","inputVideoLevels":1.5}]})",
         "tasks[0]: field 'inputVideoLevels' must be an integer"},
        {R"({"tasks":[{"filePath":"/a","frameSeqFPS":0}]})",
         "tasks[0]: field 'frameSeqFPS' must be a positive number"},
        {R"({"tasks":[{"filePath":"/a","frameSeqFPS":"24"}]})",
         "tasks[0]: field 'frameSeqFPS' must be a positive number"},
        {R"({"tasks":[{"filePath":"/a","colour":1}]})", "tasks[0]: unknown field 'colour'"},
        {R"({"tasks":[{"assetTitle":"t"}]})", "tasks[0]: missing required field 'filePath'"},
        {R"({"defaults":{"filePath":""},"tasks":[{}]})",
         "tasks[0]: missing required field 'filePath'"},
        {R"({"tasks":[{"filePath":"/a","frameSeqCodec":"h264 -y"}]})",
         "tasks[0]: field 'frameSeqCodec' must be an upload codec"},
        {R"({"tasks":[{"filePath":"/a","frameSeqCodec":""}]})", ""},
    };
    for (const Case& c : cases) {
        writeUploadFile(path, c.text);
        // Starts with a text no case expects, so a valid manifest has to set the error to empty
        // and cannot pass by leaving it alone.
        QString error = "unset";
        const bool valid = MireloBulkUploaderDialog::isValidManifestFile(path, &error);
        EXPECT_EQ(c.error.isEmpty(), valid) << c.text.toStdString();
        EXPECT_EQ(c.error.toStdString(), error.toStdString()) << c.text.toStdString();
    }
    QString error;
    EXPECT_FALSE(
        MireloBulkUploaderDialog::isValidManifestFile(folder.filePath("none.json"), &error));
    // What follows the colon is the system's reason for the failed open, which differs between
    // platforms, so just the beginning is compared.
    EXPECT_TRUE(error.startsWith("cannot open " + folder.filePath("none.json") + ": "));
    writeUploadFile(path, "{");
    EXPECT_FALSE(MireloBulkUploaderDialog::isValidManifestFile(path, &error));
    EXPECT_TRUE(error.startsWith("JSON parse error at offset 1: ")) << error.toStdString();
}

// The menu is more lenient than isValidManifestFile: a task that breaks a rule is skipped and
// counted, and the rest still load. Broken defaults or a file that is no manifest at all still
// refuse the whole load.
TEST_F(BulkUploader, AManifestFromTheMenuLoadsItsGoodTasksAndCountsTheOthersSkipped) {
    Boxes boxes;
    QString path;
    // Captures path by reference, so the one callback serves all the cases: each sets path before
    // it triggers the menu. The caption check shows that the load dialog was the one opened.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        EXPECT_EQ("Load mirelo manifest", caption);
        return QStringList{path};
    };
    QAction load;
    // The action's data tells onManifestMenu what to do; 2 takes it to loading.
    load.setData(2);
    // Different bytes: the playlist refuses a second file of the same content.
    const QByteArray a = file("a.mov", "a").toUtf8();
    const QByteArray b = file("b.mov", "b").toUtf8();
    const QByteArray c = file("c.mov", "c").toUtf8();
    const QByteArray d = file("d.mov", "d").toUtf8();
    struct Case {
        const char* name;
        QByteArray text;
        int entries;
        QStringList shown;
    };
    // Each count can be traced. In the first case two of three tasks have a file, so 2 load and 1
    // is skipped. In the second, one task has the rate -1 and the other a codec that is not
    // accepted, so 0 load and 2 are skipped, which is still reported as a load and not as a
    // failure.
    const std::vector<Case> cases = {
        {"one task without a file",
         R"({"tasks":[{"filePath":")" + a + R"("},{"assetTitle":"t"},{"filePath":")" + b +
             R"("}]})",
         2,
         {"Load manifest | Loaded 2 task(s) from m.json (1 skipped)."}},
        {"a rate of no use and a codec not taken",
         R"({"tasks":[{"filePath":")" + c +
             R"(","frameSeqFPS":-1},{"filePath":"/x.mov","frameSeqCodec":"h264 -y"}]})",
         0,
         {"Load manifest | Loaded 0 task(s) from m.json (2 skipped)."}},
        {"a file that is not there",
         R"({"tasks":[{"filePath":")" + d + R"("},{"filePath":")" +
             QFileInfo(d).absolutePath().toUtf8() + R"(/gone.mov"}]})",
         1,
         {"Load manifest | Loaded 1 task(s) from m.json (1 skipped)."}},
        {"broken defaults",
         R"({"defaults":{"verbose":1},"tasks":[{"filePath":")" + c + R"("}]})",
         0,
         {"Load manifest failed | defaults: field 'verbose' must be a boolean"}},
        {"no manifest", "[1]", 0, {"Load manifest failed | m.json is not a valid manifest"}},
    };
    for (const Case& each : cases) {
        // The list holds plain pointers, so clearing it alone would leak the entries. The playlist
        // items stay, which is why the cases that load something use different files; c.mov
        // appears twice, but in two cases that load nothing.
        for (FileUpload* entry : dialog->fileUploads) {
            delete entry;
        }
        dialog->fileUploads.clear();
        boxes.shown.clear();
        path = file("m.json", each.text);
        dialog->onManifestMenu(&load);
        EXPECT_EQ(each.entries, dialog->fileUploads.size()) << each.name;
        EXPECT_EQ(each.shown, boxes.shown) << each.name;
    }
}

// Three sources of values are layered: the dialog's default entry, then the manifest's defaults,
// then the task. Each entry shows another mix of them, and the two entries that share the path A/B
// must be resolved with a single walk of the collections.
TEST_F(BulkUploader, LoadingMergesDefaultsFindsStoragesAndResolvesEachPathOnce) {
    // B lies inside A, so resolving "A/B" means reading the contents of C-A once and finding C-B
    // there. The number of those reads is what the last part of the test counts.
    QJsonArray collections{QJsonObject{{"id", "C-A"}, {"title", "A"}, {"is_root", true}},
                           QJsonObject{{"id", "C-B"}, {"title", "B"}, {"parent", "C-A"}}};
    // A fake of this test's own, since startService() gives no collections. TearDown looks just at
    // the member, so this one's deviations are checked at the end of the test.
    mirelotest::FakeMireloService fake(QJsonObject{
        {"collections", collections},
        {"accounts", QJsonArray{mirelotest::account("ann@example.com", "pass-1", "TOKEN-ANN")}}});
    state->mireloBaseUrl = fake.baseUrl().toStdString();
    Mirelo* mirelo = MireloInstance();
    mirelo->appId = "APP-1";
    mirelo->authToken = "TOKEN-ANN";
    mirelo->authTokenTime = mirelo->now();
    mirelo->storages = {{"", "S-1", "Cloud One", "GCS", "", "FILES", ""},
                        {"", "S-2", "Cloud Two", "S3", "", "FILES", ""}};
    // These two values tell the layers apart: 1080 must reach the entries, since the manifest
    // names no height, and S-1 must lose to the manifest's storage wherever that one can be found.
    MireloBulkUploaderDialog::defaultFileUpload.storageId = "S-1";
    MireloBulkUploaderDialog::defaultFileUpload.uploadedFileHeight = 1080;

    // Different bytes: the playlist refuses a second file of the same content.
    const QString a = file("a.mov", "a");
    const QString b = file("b.mov", "b");
    const QString c = file("c.mov", "c");
    const QString path = file(
        "m.json",
        json(QJsonObject{
            {"defaults", QJsonObject{{"collectionPath", "//A/B"},
                                     {"storageName", "Cloud Two"},
                                     {"frameSeqCodec", "AV1"}}},
            {"tasks",
             QJsonArray{
                 QJsonObject{{"filePath", a}, {"assetTitle", "first"}},
                 QJsonObject{{"filePath", b}, {"storageName", "Nope"}, {"inputVideoLevels", 2}},
                 QJsonObject{
                     {"filePath", c}, {"collectionPath", "/"}, {"frameSeqCodec", "ProRes_HQ"}}}}}));
    Boxes boxes;
    dialog->manifestLoad(path);
    ASSERT_EQ(3, dialog->fileUploads.size());
    // The first task sets just its title and takes the rest from the defaults: "//A/B" is
    // normalised to "A/B/", and "Cloud Two" is looked up by name and gives S-2.
    EXPECT_EQ("first", entry(0)->assetName);
    EXPECT_EQ("A/B/", entry(0)->collectionPath);
    EXPECT_EQ("S-2", entry(0)->storageId);
    EXPECT_EQ("Cloud Two", entry(0)->storageName);
    EXPECT_EQ("AV1", entry(0)->uploadedFileCodec);
    EXPECT_EQ(1080, entry(0)->uploadedFileHeight); // from the default entry
    // The task's name "Nope" replaces "Cloud Two" from the manifest's defaults and then matches
    // nothing, so the entry keeps S-1 from the dialog's default entry.
    EXPECT_EQ("S-1", entry(1)->storageId);         // no storage of that name
    EXPECT_EQ(2, movie(entry(1)->uploadMovieIndex).colour.colourRange);
    // The task's "/" overrides the default path and normalises to an empty one. There is nothing
    // to look up, so the state stays 0, while the other entries are at 2, waiting, and reach 3
    // once their id is known.
    EXPECT_EQ("", entry(2)->collectionPath);
    EXPECT_EQ(0, entry(2)->collectionResolveState);
    EXPECT_EQ("ProRes_HQ", entry(2)->uploadedFileCodec);
    EXPECT_EQ("Resolving collection Id, please wait",
              movie(entry(0)->uploadMovieIndex).transferStatusText);
    EXPECT_EQ(2, entry(1)->collectionResolveState);

    // Waits for the second entry and then reads the first without a wait of its own: the answer of
    // one walk is given to both.
    ASSERT_TRUE(waitFor([&] { return 3 == entry(1)->collectionResolveState; }));
    EXPECT_EQ("C-B", entry(0)->collectionId);
    EXPECT_EQ("C-B", entry(1)->collectionId);
    EXPECT_EQ("", movie(entry(0)->uploadMovieIndex).transferStatusText);
    // One walk for the two entries of one path.
    EXPECT_EQ(1, fake.requests("GET /API/assets/v1/collections/C-A/contents/").size());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ("", fake.deviations().toStdString());
}

// Exports to a new file, to a name with its own extension and onto an existing file, and reads the
// result back each time. The callbacks refer to `answer`, which is changed between the steps to
// choose the file.
TEST_F(BulkUploader, ExportWritesTasksAppendsAndKeepsRates) {
    Boxes boxes;
    const QString a = file("a.mov");
    const QString b = file("b.mov");
    // As a float this rate is really about 23.9759998. The export must write the decimal 23.976,
    // which the DOUBLE_EQ below tells apart from a plain widening to double.
    const unsigned int first = item(a, [](Movie& m) { m.fps = 23.976F; });
    const unsigned int second = item(b, [](Movie& m) {
        m.fps = 25.0F;
        m.colour.colourRange = 1;
    });
    dialog->addFromPlaylist({first, second});
    ASSERT_EQ(2, dialog->fileUploads.size());
    entry(1)->collectionPath = "X/";
    entry(1)->storageName = "Cloud";
    // An empty codec is a setting and must be written as an empty string, whereas an empty
    // collection path, as in the first entry, is left out of the task.
    entry(1)->uploadedFileCodec = "";

    // Has no extension, so the export has to add one: the file appears as out.json.
    QString answer = folder.filePath("out");
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        EXPECT_EQ("Export mirelo manifest", caption);
        return QStringList{answer};
    };
    dialog->manifestPromptAndExport();
    const QJsonObject written = readJson(folder.filePath("out.json"));
    ASSERT_EQ(QStringList{"tasks"}, written.keys());
    const QJsonArray tasks = written.value("tasks").toArray();
    ASSERT_EQ(2, tasks.size());
    QJsonObject one = tasks[0].toObject();
    EXPECT_EQ(a, one.value("filePath").toString());
    EXPECT_EQ("a", one.value("assetTitle").toString());
    EXPECT_EQ("ProRes", one.value("frameSeqCodec").toString());
    EXPECT_DOUBLE_EQ(23.976, one.value("frameSeqFPS").toDouble());
    EXPECT_EQ(0, one.value("inputVideoLevels").toInt());
    EXPECT_FALSE(one.contains("collectionPath"));
    const QJsonObject two = tasks[1].toObject();
    EXPECT_EQ(QJsonValue(25), two.value("frameSeqFPS"));
    // Checks the text itself, as a reader of the file sees it: the whole rate is written as 25.
    // The comma belongs to the key after it.
    EXPECT_TRUE(QJsonDocument(written).toJson().contains("\"frameSeqFPS\": 25,"));
    EXPECT_EQ("X/", two.value("collectionPath").toString());
    EXPECT_EQ("Cloud", two.value("storageName").toString());
    EXPECT_EQ("", two.value("frameSeqCodec").toString());
    EXPECT_EQ(1, two.value("inputVideoLevels").toInt());
    EXPECT_EQ("Export manifest | Wrote 2 task(s) to:\n" + folder.filePath("out.json"),
              boxes.shown.last());
    // The written manifest is valid and loads back with its rate.
    EXPECT_TRUE(
        MireloBulkUploaderDialog::isValidManifestFile(folder.filePath("out.json"), nullptr));

    // A name in capitals keeps its extension.
    answer = folder.filePath("OUT.JSON");
    dialog->manifestPromptAndExport();
    EXPECT_TRUE(QFileInfo::exists(answer));
    EXPECT_FALSE(QFileInfo::exists(answer + ".json"));

    // Appending keeps the file's other keys and counts its tasks.
    answer =
        file("old.json", json(QJsonObject{{"defaults", QJsonObject{{"verbose", true}}},
                                          {"tasks", QJsonArray{QJsonObject{{"filePath", "/x"}}}}}));
    QStringList buttons;
    // The answer is the index of a button in the offered list, where 0 is Overwrite, 1 is Cancel
    // and 2 is Append. The order is checked below because the numbers would mean something else if
    // it changed.
    MessageBoxes::tripleAnswerForTests = [&](const QString& title, const QStringList& offered,
                                             const QString&) {
        EXPECT_EQ("Manifest exists", title);
        buttons = offered;
        return 2;
    };
    dialog->manifestPromptAndExport();
    EXPECT_EQ(QStringList({"Overwrite", "Cancel", "Append"}), buttons);
    const QJsonObject appended = readJson(answer);
    EXPECT_EQ(QJsonObject({{"verbose", true}}), appended.value("defaults").toObject());
    // One task was in the file and two are added, which gives the 3 in the message too.
    EXPECT_EQ(3, appended.value("tasks").toArray().size());
    EXPECT_EQ("Export manifest | Appended 2 task(s) to old.json (3 total).", boxes.shown.last());

    // Cancel leaves the file as it was.
    MessageBoxes::tripleAnswerForTests = [](const QString&, const QStringList&, const QString&) {
        return 1;
    };
    dialog->manifestPromptAndExport();
    EXPECT_EQ(3, readJson(answer).value("tasks").toArray().size());

    // An entry that fails its check is left out, with the reason on the item.
    entry(0)->assetName.clear();
    entry(1)->assetName.clear();
    dialog->manifestPromptAndExport();
    EXPECT_EQ("Export manifest | No uploads to export.", boxes.shown.last());
    EXPECT_EQ("Asset name not specified", movie(first).transferStatusText);
    EXPECT_TRUE(movie(first).transferStatusIsError);
}

// Shell scripts take the place of the bake tool and record their runs in a file, so the order of
// the processes can be read afterwards. It also shows what follows a bake: a good one is
// published, and a bad one marks its item and lets the queue go on.
TEST_F(BulkUploader, TheEncoderQueueRunsOneBakeAtATime) {
    const QString log = folder.filePath("runs.txt");
    // Writes the script and sets its permissions outright. Without the execute bit the file exists
    // but cannot be started, which is a different failure from a file that is missing.
    auto script = [&](const QString& name, const QString& body, bool executable = true) {
        const QString path = file(name, ("#!/bin/sh\n" + body + "\n").toUtf8());
        QFile::setPermissions(path, executable
                                        ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        : QFile::ReadOwner | QFile::WriteOwner);
        return path;
    };
    // The pause between the two lines exposes overlapping runs: if B started while A was asleep,
    // the log would read "start A, start B" and the comparison would fail.
    QString record = script("record.sh", "echo start $1 >> '" + log +
                                             "'\nsleep 0.3\necho end $1 >> '" + log + "'\nexit 0");
    QString fail = script("fail.sh", "echo start fail >> '" + log + "'\nexit 3");
    // Kills its own shell, so the process ends by a signal and not with an exit code. That is a
    // different path from the script above, which ends normally with 3.
    QString crash = script("crash.sh", "echo start crash >> '" + log + "'\nkill -9 $$");
    QString plain = script("plain.sh", "exit 0", false);
    QString missing = folder.filePath("missing.sh");

    startService({storage("ST-S3", "S3")});
    const unsigned int a = item(file("a.mov"));
    const unsigned int b = item(file("b.mov"));
    const unsigned int c = item(file("c.mov"));
    // Item c stays out of the window's queue; for it, the test looks at the status on the item.
    dialog->addFromPlaylist({a, b});
    // The proxies the bakes stand for, published to a storage the client knows.
    for (int index : {0, 1}) {
        // The scripts bake nothing, so the files a real bake would leave are put in place
        // beforehand.
        entry(index)->proxyFilePath = file(QString("proxy%1.mov").arg(index), "a baked proxy");
        entry(index)->storageId = "ST-S3";
    }
    EncoderProcessManager* queue = dialog->encoderProcessManager;
    // The titles of the assets the service was asked to create, in order.
    auto published = [&] {
        QStringList titles;
        for (const QJsonObject& body : assetCreations()) {
            titles << body.value("title").toString();
        }
        return titles;
    };

    QList<QString> one{"A"};
    QList<QString> two{"B"};
    EXPECT_TRUE(queue->enqueue(record, one, a));
    EXPECT_TRUE(queue->enqueue(record, two, b));
    // Two were enqueued but one is waiting: the first left the queue and runs at once, as its
    // status shows.
    EXPECT_EQ(1, queue->queue.size());
    EXPECT_EQ("Generating proxy", movie(a).transferStatusText);
    ASSERT_TRUE(waitFor([&] { return !queue->running; }));
    QFile runs(log);
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ("start A\nend A\nstart B\nend B\n", runs.readAll());
    runs.close();
    // Both finished proxies went on to be published, in the order of their bakes, and the
    // publish took each item over from the finished bake.
    ASSERT_TRUE(waitFor([&] { return 2 == published().size() && publishesEnded(); }));
    EXPECT_EQ(QStringList({"a", "b"}), published());
    EXPECT_EQ("Upload complete", movie(a).transferStatusText);
    EXPECT_EQ("Upload complete", movie(b).transferStatusText);

    // A failing, a crashing and a non-executable tool each fail their item; the next runs.
    QFile::remove(log);
    QList<QString> none;
    // Each round puts a failing tool in front of a good bake of item a. The round ends when the
    // queue is idle, so the log shows whether the good one still ran.
    for (QString* program : {&fail, &crash, &plain}) {
        movie(c).ResetMovieTransfer();
        // Stands for an upload already marked as started. A failed bake has to clear it again,
        // since an item with an asset id is passed over when uploads are started.
        movie(c).mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_x";
        EXPECT_TRUE(queue->enqueue(*program, none, c));
        EXPECT_TRUE(queue->enqueue(record, one, a));
        ASSERT_TRUE(waitFor([&] { return !queue->running; })) << program->toStdString();
        EXPECT_EQ("Error generating proxy", movie(c).transferStatusText) << program->toStdString();
        EXPECT_TRUE(movie(c).transferStatusIsError);
        EXPECT_EQ("", movie(c).mireloAssetId);
    }
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    // The first two tools write a line before they fail, the third never starts and writes none,
    // and a good bake follows each. Those three bakes and the earlier two make the 5 publishes
    // awaited next.
    EXPECT_EQ("start fail\nstart A\nend A\nstart crash\nstart A\nend A\nstart A\nend A\n",
              runs.readAll());
    // Only the good bakes are published.
    ASSERT_TRUE(waitFor([&] { return 5 == published().size() && publishesEnded(); }));
    EXPECT_EQ(QStringList({"a", "b", "a", "a", "a"}), published());

    movie(c).ResetMovieTransfer();
    // A missing tool is refused at once, with false and its own message, and nothing is started.
    // The tool without the execute bit was accepted with true and failed later.
    EXPECT_FALSE(queue->enqueue(missing, none, c));
    EXPECT_EQ("Error missing encoder", movie(c).transferStatusText);
    EXPECT_TRUE(movie(c).transferStatusIsError);
    EXPECT_FALSE(queue->running);

    // Logging: off writes nothing, on logs the command and what the tool printed.
    const QString mireloLog = FileLog::GetLogFolder() + "/Mirelo Player/mirelo.txt";
    // Removed first, so that the file's absence after the run proves that nothing was logged with
    // the preference off.
    QFile::remove(mireloLog);
    state->mireloEnableLogging = false;
    QString talk = script("talk.sh", "echo hello\necho oops >&2");
    EXPECT_TRUE(queue->enqueue(talk, none, c));
    ASSERT_TRUE(waitFor([&] { return !queue->running; }));
    EXPECT_FALSE(QFileInfo::exists(mireloLog));
    state->mireloEnableLogging = true;
    EXPECT_TRUE(queue->enqueue(talk, none, c));
    ASSERT_TRUE(waitFor([&] { return !queue->running; }));
    QFile written(mireloLog);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = written.readAll();
    EXPECT_TRUE(text.contains("Encoder command: " + talk));
    EXPECT_TRUE(text.contains("Encoder stdout: hello"));
    EXPECT_TRUE(text.contains("Encoder stderr: oops"));
}

// Covers which paths become entries and which are passed over, first from paths and then from
// playlist items, and what a queued sequence picks up from the files around it.
TEST_F(BulkUploader, AddingQueuesEachFileOnceWithItsSequenceAndAudio) {
    state->fileSequenceAudio = 1;
    const QString movieFile = file("clip.mov");
    for (int frame = 1; frame <= 3; ++frame) {
        file(QString("shot.%1.exr").arg(frame, 4, 10, QChar('0')));
    }
    file("shot.wav");
    file("other.0001.exr");
    file("lone.0001.exr");
    const QString sequence = folder.filePath("shot.0002.exr");

    // Six paths give three entries: the repeated clip counts once, the path that does not exist
    // and the folder are skipped. The sequence is given by its middle frame and still has to be
    // found with all 3 of its frames.
    dialog->addFilePaths({movieFile, movieFile, sequence, folder.filePath("lone.0001.exr"),
                          folder.filePath("nothing.mov"), folder.path()});
    ASSERT_EQ(3, dialog->fileUploads.size());
    EXPECT_EQ(movieFile, entry(0)->filePath);
    EXPECT_EQ("clip", entry(0)->assetName);
    EXPECT_FALSE(entry(0)->isFrameSequence);
    EXPECT_FALSE(GetPlaylistController()->MovieIndexInPlaylist(entry(0)->uploadMovieIndex));
    EXPECT_TRUE(entry(1)->isFrameSequence);
    EXPECT_EQ(3, movie(entry(1)->uploadMovieIndex).totalNumberFrames);
    EXPECT_EQ(folder.filePath("shot.wav"), entry(1)->audioTrackPath);
    EXPECT_FALSE(entry(2)->isFrameSequence); // one frame
    // A single numbered file is treated as a plain file, so no audio track is looked for.
    EXPECT_EQ("", entry(2)->audioTrackPath);

    // From the playlist: a path already queued, or an item with an asset id, is skipped.
    const unsigned int again = item(movieFile);
    const unsigned int asset = item(file("asset.mov"), [](Movie& m) { m.mireloAssetId = "A1"; });
    const unsigned int fresh = item(file("fresh.mov"));
    dialog->addFromPlaylist({again, asset, fresh});
    // Of the three just the fresh one is added, after the three entries from before.
    ASSERT_EQ(4, dialog->fileUploads.size());
    EXPECT_EQ(fresh, entry(3)->uploadMovieIndex);

    // A gateway storage applies to sequences only.
    MireloInstance()->storages = {{"", "NSG", "Gateway", "FILE", "/nsg", "FILES", ""}};
    MireloBulkUploaderDialog::defaultFileUpload.nsgStorageId = "NSG";
    dialog->addFilePaths({file("late.mov"), folder.filePath("other.0001.exr")});
    // The default names a gateway, yet the single file gets none: the default is dropped for
    // entries that are not sequences.
    EXPECT_EQ("", entry(4)->nsgStorageId);
}

// Four files lie within reach of the sequence, and each mode must pick its own. The second half
// takes drags and drops, which reuse the same folder.
TEST_F(BulkUploader, TheAudioOfASequenceIsFoundAsThePreferencesSay) {
    for (int frame = 1; frame <= 2; ++frame) {
        file(QString("take/shot.%1.exr").arg(frame, 4, 10, QChar('0')));
    }
    file("take/named.wav");
    file("take/shot_mix.wav");
    file("take/notes.txt");
    file("take/sounds/track.wav");
    const std::string savedName = state->fileSequenceAudioFileName;
    const std::string savedFolder = state->fileSequenceAudioDirectory;
    state->fileSequenceAudioFileName = "named.wav";
    state->fileSequenceAudioDirectory = "sounds";
    struct Case {
        int mode;
        QString given;
        int frames;
        QString expected;
    };
    // Mode 1 takes the WAV whose name begins like the sequence, mode 2 the preferred name beside
    // the frames and mode 3 a track in the preferred subfolder. Mode 0 searches nothing but still
    // honours a track set on the item. A set file that is no audio gives nothing, even in mode 1
    // where a search would succeed, and so does a single frame.
    const std::vector<Case> cases = {
        {1, "", 2, "take/shot_mix.wav"},
        {2, "", 2, "take/named.wav"},
        {3, "", 2, "take/sounds/track.wav"},
        {0, "", 2, ""},
        {0, "take/named.wav", 2, "take/named.wav"},
        {1, "take/notes.txt", 2, ""},
        {1, "", 1, ""},
    };
    for (const Case& c : cases) {
        state->fileSequenceAudio = c.mode;
        Movie sequence(9, folder.filePath("take/shot.0001.exr").toStdString());
        sequence.filePath = sequence.sourceFilePath;
        sequence.totalNumberFrames = c.frames;
        if (!c.given.isEmpty()) {
            sequence.audioFilePath = folder.filePath(c.given).toStdString();
        }
        EXPECT_EQ(c.expected.isEmpty() ? QString() : folder.filePath(c.expected),
                  dialog->getAudioTrack(sequence))
            << c.mode << " " << c.given.toStdString();
    }
    // The fixture does not save these two settings, so they are put back here. The loop above uses
    // EXPECT, which does not leave the test before this point.
    state->fileSequenceAudioFileName = savedName;
    state->fileSequenceAudioDirectory = savedFolder;

    // Drags: files are taken by the window and by its table; other data is not.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(folder.filePath("take/named.wav"))});
    QMimeData text;
    text.setText("words");
    for (QMimeData* data : {&files, &text}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(data == &files, MireloBulkUploaderDialog::acceptsDrag(&enter, true));
        EXPECT_EQ(data == &files, MireloBulkUploaderDialog::acceptsDrag(&enter, false));
    }
    // A dropped file is queued; a dropped manifest that fails its check is media too.
    const QString notManifest = file("take/list.JSON", "{}");
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(folder.filePath("take/shot.0001.exr")),
                     QUrl::fromLocalFile(notManifest)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    dialog->handleDrop(&drop);
    ASSERT_EQ(2, dialog->fileUploads.size());
    EXPECT_TRUE(entry(0)->isFrameSequence);
    EXPECT_EQ(notManifest, entry(1)->filePath);
}

// One item for each transfer state from 0 to 7, plus one that was queued by path and so lies
// outside the playlist. Deleting has to tell apart entries at work, entries that may go and items
// nobody else shows.
TEST_F(BulkUploader, DeletingKeepsTransfersInProgressAndDropsHiddenItems) {
    Boxes boxes;
    std::vector<unsigned int> ids;
    for (int stateValue = 0; stateValue <= 7; ++stateValue) {
        ids.push_back(item(file(QString("m%1.mov").arg(stateValue))));
    }
    dialog->addFromPlaylist(ids);
    dialog->addFilePaths({file("hidden.mov")});
    const unsigned int hidden = entry(8)->uploadMovieIndex;
    for (int stateValue = 0; stateValue <= 7; ++stateValue) {
        // Set after queueing, so that the states affect the deletion and not whether the items are
        // taken into the queue.
        movie(ids[stateValue]).transferState = stateValue;
    }
    // Refusing the question must leave all 9 entries in place.
    boxes.answerYes = false;
    dialog->deleteFiles();
    EXPECT_EQ(QStringList{"Remove Transfers"}, boxes.asked);
    EXPECT_EQ(9, dialog->fileUploads.size());

    boxes.answerYes = true;
    dialog->deleteFiles();
    QList<unsigned int> left;
    for (FileUpload* kept : dialog->fileUploads) {
        left << kept->uploadMovieIndex;
    }
    // States 1 to 4 are kept. States 0, 5, 6 and 7 go, and so does the hidden entry, which leaves
    // 4 of the 9.
    const QList<unsigned int> kept{ids[1], ids[2], ids[3], ids[4]};
    EXPECT_EQ(kept, left);
    // The hidden item disappears from the movie list with its entry, as no playlist shows it. The
    // item from the playlist stays, and just its transfer is reset.
    EXPECT_FALSE(GetPlaylistController()->MovieIndexIsValid(hidden));
    EXPECT_TRUE(GetPlaylistController()->MovieIndexIsValid(ids[0]));
    EXPECT_EQ(0, movie(ids[5]).transferState); // reset

    // A selected row goes alone; the rows behind it take over the next entries.
    movie(ids[4]).transferState = 0;
    // The rows must match the four entries before one is selected by its index.
    dialog->updateUserInterface();
    ASSERT_EQ(4, table()->rowCount());
    table()->selectRow(3);
    dialog->deleteFiles();
    ASSERT_EQ(3, dialog->fileUploads.size());
    EXPECT_EQ(3, table()->rowCount());
}

// Drives the real widgets of a row and checks both the entry and what is shown. The clip and the
// sequence stand side by side because the row offers the bake and gateway controls for sequences
// alone.
TEST_F(BulkUploader, RowsShowWhatAnEntryOffersAndLockWhileItShowsAStatus) {
    Mirelo* mirelo = MireloInstance();
    QDir(folder.path()).mkpath("nsg");
    const QString mount = folder.filePath("nsg");
    mirelo->storages = {{"", "NSG", "Gateway", "FILE", mount, "FILES", ""},
                        {"", "GCS1", "Cloud", "GCS", "", "FILES", ""},
                        {"", "PX", "Proxies", "GCS", "", "PROXIES", ""}};
    for (int frame = 1; frame <= 2; ++frame) {
        file(QString("seq.%1.exr").arg(frame, 4, 10, QChar('0')));
    }
    dialog->addFilePaths({file("clip.mov"), folder.filePath("seq.0001.exr")});
    dialog->resize(700, 600);
    // isVisible() is false for a child of a window that is not shown, so without this the checks
    // for visible controls could not pass.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    MireloBulkUploaderCell* movieRow = row(0);
    MireloBulkUploaderCell* sequenceRow = row(1);
    ASSERT_TRUE(movieRow && sequenceRow);
    auto visible = [](MireloBulkUploaderCell* cell, const char* name) {
        return cell->findChild<QWidget*>(name)->isVisible();
    };
    // A single file is uploaded as it is, so there is nothing to choose about a codec, a height or
    // the place of its frames.
    for (const char* name :
         {"comboBox_uploadFileCodec", "combo_uploadedFileHeight", "comboBox_nsgFileStorage",
          "checkBox_cleanup_files", "lineEdit_nsgFilePath", "label_audioTrack"}) {
        EXPECT_FALSE(visible(movieRow, name)) << name;
    }
    EXPECT_TRUE(visible(movieRow, "comboBox_uploadedFileStorage"));
    EXPECT_TRUE(visible(sequenceRow, "comboBox_uploadFileCodec"));
    EXPECT_TRUE(visible(sequenceRow, "comboBox_nsgFileStorage"));
    EXPECT_FALSE(visible(sequenceRow, "label_filesAlreadyOnNSG"));
    EXPECT_FALSE(visible(sequenceRow, "lineEdit_nsgFilePath"));
    // The lists: gateway storages and "Leave in place"; upload storages without mount point.
    auto* frames = sequenceRow->findChild<QComboBox*>("comboBox_nsgFileStorage");
    auto* uploads = sequenceRow->findChild<QComboBox*>("comboBox_uploadedFileStorage");
    ASSERT_EQ(2, frames->count());
    EXPECT_EQ("Gateway", frames->itemText(0));
    EXPECT_EQ("Leave in place", frames->itemText(1));
    ASSERT_EQ(1, uploads->count());
    EXPECT_EQ("Cloud", uploads->itemText(0));

    // Choosing the gateway fills the folder with its mount point; the default follows.
    mirelotest::choose(frames, 0);
    EXPECT_EQ("NSG", entry(1)->nsgStorageId);
    EXPECT_EQ(mount, entry(1)->nsgFilePath);
    EXPECT_EQ(mount, MireloBulkUploaderDialog::defaultFileUpload.nsgFilePath);
    sequenceRow = row(1);
    EXPECT_TRUE(visible(sequenceRow, "lineEdit_nsgFilePath"));
    auto* codec = sequenceRow->findChild<QComboBox*>("comboBox_uploadFileCodec");
    // The first codec in the list is stored as an empty string, the value that later makes the
    // bake write an MP4 without a codec argument.
    mirelotest::choose(codec, 0);
    EXPECT_EQ("", entry(1)->uploadedFileCodec);
    mirelotest::choose(sequenceRow->findChild<QComboBox*>("combo_uploadedFileHeight"), 1);
    EXPECT_EQ(720, entry(1)->uploadedFileHeight);
    mirelotest::type(movieRow->findChild<QLineEdit*>("lineEdit_assetName"), "Renamed");
    // Return finishes the edit, as a user would do, before the entry is read.
    QTest::keyClick(movieRow->findChild<QLineEdit*>("lineEdit_assetName"), Qt::Key_Return);
    EXPECT_EQ("Renamed", entry(0)->assetName);
    mirelotest::windowShot(dialog.get(), "bulkuploader_rows.png");

    // "Leave in place" empties the folder and hides its row.
    mirelotest::choose(row(1)->findChild<QComboBox*>("comboBox_nsgFileStorage"), 1);
    EXPECT_EQ("", entry(1)->nsgStorageId);
    EXPECT_EQ("", entry(1)->nsgFilePath);
    EXPECT_FALSE(visible(row(1), "lineEdit_nsgFilePath"));

    // A status locks the row and shows the clear button; clearing unlocks it.
    Movie& clip = movie(entry(0)->uploadMovieIndex);
    clip.transferStatusText = "Asset name not specified";
    clip.transferStatusIsError = true;
    clip.transferState = 7;
    dialog->updateLoadingProgress(clip.id);
    auto* name = row(0)->findChild<QLineEdit*>("lineEdit_assetName");
    // Used again after updateUserInterface(), so that call has to keep this row's widget in place.
    auto* clear = row(0)->findChild<QPushButton*>("pushButtonStatusClearFile");
    EXPECT_EQ("Asset name not specified", row(0)->findChild<QLabel*>("label_fileStatus")->text());
    dialog->updateUserInterface();
    EXPECT_FALSE(row(0)->findChild<QLineEdit*>("lineEdit_assetName")->isEnabled());
    EXPECT_TRUE(clear->isVisible());
    static_cast<void>(name);
    mirelotest::windowShot(dialog.get(), "bulkuploader_locked.png");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ("", clip.transferStatusText);
    EXPECT_EQ(0, clip.transferState);
    EXPECT_TRUE(row(0)->findChild<QLineEdit*>("lineEdit_assetName")->isEnabled());
    EXPECT_FALSE(clear->isVisible());
    // The entry keeps a copy of the status text, which has to be cleared together with the item's.
    EXPECT_EQ("", entry(0)->fileStatus);
}

// Each case spoils one setting of an otherwise good entry and names the message expected on the
// item; an empty message means the check passes. Most cases concern the gateway, where the
// destination folder must lie within the mount point and hold no files.
TEST_F(BulkUploader, TheCheckBeforeUploadStopsWithItsReason) {
    Mirelo* mirelo = MireloInstance();
    const QString mount = folder.filePath("nsg");
    // Two destinations that exist already: "taken" holds an ordinary file and "hiddenonly" just a
    // dot file, which does not count as content.
    QDir().mkpath(mount + "/taken");
    writeUploadFile(mount + "/taken/frame.exr", "x");
    QDir().mkpath(mount + "/hiddenonly");
    writeUploadFile(mount + "/hiddenonly/.keep", "x");
    writeUploadFile(mount + "/inside/shot.0001.exr", "x");
    QDir().mkpath(folder.filePath("outside"));
    mirelo->storages = {{"", "NSG", "Gateway", "FILE", mount, "FILES", ""},
                        {"", "GONE", "Gone", "FILE", folder.filePath("nothere"), "FILES", ""}};
    struct Case {
        std::function<void(FileUpload&, Movie&)> set;
        QString message;
        bool onNsg = false;
    };
    const QString ellipsis = QString::fromUtf8("Resolving collection\u2026");
    const std::vector<Case> cases = {
        {[](FileUpload& e, Movie&) { e.assetName.clear(); }, "Asset name not specified"},
        {[](FileUpload&, Movie& m) { m.filePath.clear(); }, "Local filepath not valid"},
        {[](FileUpload& e, Movie&) { e.collectionResolveState = 2; }, ellipsis},
        {[](FileUpload& e, Movie&) {
             // State 4 means that the lookup failed, and its error text is shown unchanged. State
             // 2, in the case before, means that it is still running.
             e.collectionResolveState = 4;
             e.collectionResolveError = "no such. Please select a valid collection";
         },
         "no such. Please select a valid collection"},
        {[](FileUpload&, Movie&) {}, ""},
        {[](FileUpload& e, Movie&) { e.nsgStorageId = "UNKNOWN"; }, "NSG not found"},
        {[](FileUpload& e, Movie&) { e.nsgStorageId = "GONE"; }, "NSG mount point does not exist"},
        {[&](FileUpload& e, Movie& m) {
             // The frames lie within the mount point already, so the check passes without a
             // destination folder and marks the entry as needing no copy.
             e.nsgStorageId = "NSG";
             m.filePath = (mount + "/inside/shot.0001.exr").toStdString();
         },
         "", true},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             e.nsgFilePath = mount;
             e.assetName = "taken";
         },
         "Destination folder already exists and contains files"},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             e.nsgFilePath = mount;
             e.assetName = "hiddenonly";
         },
         ""},
        {[&](FileUpload& e, Movie&) {
             // This folder exists, so it is refused for where it lies and not for being absent.
             e.nsgStorageId = "NSG";
             e.nsgFilePath = folder.filePath("outside");
         },
         "Destination folder not within NSG"},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             e.nsgFilePath = mount;
             // Passes, although the name contains steps upwards; the check after the loop then
             // makes sure that no folder x appeared beside the mount point.
             e.assetName = "../../x";
         },
         ""},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             e.nsgFilePath = mount;
             // Below the mount point this name alone leads to the parent folder, so it is refused.
             e.assetName = "..";
         },
         "Destination folder not within NSG"},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             // Resolves to a sibling called nsgx, whose path begins with the text of the mount
             // point's path. A plain comparison of beginnings would let it through.
             e.nsgFilePath = mount + "/../nsgx";
         },
         "Destination folder not within NSG"},
        {[&](FileUpload& e, Movie&) {
             e.nsgStorageId = "NSG";
             // The counterpart: "..x" is an ordinary folder name, and a test for two leading dots
             // would wrongly refuse it.
             e.nsgFilePath = mount + "/..x";
         },
         ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Entry and item are made anew for each case, since the check writes its status and the
        // gateway flag into them.
        FileUpload upload;
        upload.assetName = "shot";
        Movie item(7, file("m.mov").toStdString());
        item.filePath = item.sourceFilePath;
        cases[i].set(upload, item);
        const bool passed = dialog->checkSettingsBeforeUpload(&upload, item);
        EXPECT_EQ(cases[i].message.isEmpty(), passed) << i;
        EXPECT_EQ(cases[i].message.toStdString(), item.transferStatusText.toStdString()) << i;
        EXPECT_EQ(!cases[i].message.isEmpty(), item.transferStatusIsError) << i;
        EXPECT_EQ(cases[i].onNsg, upload.filesAlreadyOnNsg) << i;
    }
    // Nothing was made outside the mount point.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("x")));

    // Inside tests: case-sensitive here, a folder is not inside itself unless allowed.
    const QDir dir(mount);
    EXPECT_TRUE(MireloBulkUploaderDialog::isPathInsideDir(dir, mount + "/taken/frame.exr", false));
    EXPECT_FALSE(MireloBulkUploaderDialog::isPathInsideDir(dir, mount, false));
    EXPECT_TRUE(MireloBulkUploaderDialog::isPathInsideDir(dir, mount, true));
    // A path that does not exist is not counted as inside, even though its text lies below the
    // folder.
    EXPECT_FALSE(MireloBulkUploaderDialog::isPathInsideDir(dir, mount + "/missing", false));
    QDir().mkpath(folder.filePath("NSG/a"));
    EXPECT_FALSE(MireloBulkUploaderDialog::isPathInsideDir(QDir(folder.filePath("nsg")),
                                                           folder.filePath("NSG/a"), false));
}

// Compares the whole command line, because the order matters: the source and the proxy come first
// without a name, and options with their values follow. bakeArguments also has effects: it makes
// the output folder, stores the proxy path in the entry and can change the item's colour profile.
TEST_F(BulkUploader, BakeArgumentsFollowTheEntryAndTheColourProfile) {
    OcioController* ocio = GetOcioController();
    OCIOProfile graded;
    graded.name = "Graded";
    graded.ocioConfigPath = folder.filePath("config.ocio");
    graded.colourSpace = "ACEScg";
    graded.display = "sRGB";
    graded.view = "Film";
    graded.lutPath = folder.filePath("pre.cube");
    graded.lutOrder = 1;
    ocio->AddProfile(graded);
    const QString frames = folder.filePath("shot.0001.exr");
    Movie item(3, frames.toStdString());
    item.filePath = item.sourceFilePath;
    item.width = 2048;
    item.height = 1080;
    item.fps = 23.976F;
    item.colour.colourRange = 2;
    // Written in lower case while the profile is "Graded", so the lookup has to ignore case.
    item.colour.ocioProfile = "graded";
    FileUpload upload;
    upload.assetName = "My Shot";
    upload.uploadedFileCodec = "ProRes_HQ";
    // At 2048 by 1080 a height of 720 gives a width of 2048 * 720 / 1080 = 1365.33, which is
    // passed on as the even number 1366.
    upload.uploadedFileHeight = 720;
    const QString encodes = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            "/Mirelo Player/Encodes/";
    // The folder is named after the entry's id and the file after the asset; a ProRes codec gives
    // the extension .mov.
    const QString proxy = encodes + upload.uploadId + "/My Shot.mov";
    EXPECT_EQ(QStringList({frames,
                           proxy,
                           "-sequenceDefaultSpeed",
                           "23.976",
                           "-inputVideoLevels",
                           "2",
                           "-ffp",
                           "ProRes_HQ",
                           "-rs",
                           "1366x720",
                           "-ocio",
                           folder.filePath("config.ocio"),
                           "-ocioInput",
                           "ACEScg",
                           "-ocioDisplay",
                           "sRGB",
                           "-ocioView",
                           "Film",
                           "-lut",
                           folder.filePath("pre.cube"),
                           "-lutOrder",
                           "PreColorConfig"}),
              dialog->bakeArguments(&upload, item));
    EXPECT_EQ(proxy, upload.proxyFilePath);
    EXPECT_TRUE(QFileInfo(encodes + upload.uploadId).isDir());

    // "MPEG" is no codec at all; native height, or an item of unknown height, passes no size.
    Movie plain(4, frames.toStdString());
    plain.filePath = plain.sourceFilePath;
    plain.fps = 24.0F;
    plain.colour.ocioProfile = "Nope";
    // Without a default configuration the unknown profile of this item has nothing to fall back
    // on.
    ocio->defaultConfigPath.clear();
    // The two heights leave out the size for different reasons: the first asks for the native
    // size, and for 720 the item has no width and height to scale from.
    for (int height : {FileUpload::NativeHeight, 720}) {
        FileUpload mpeg;
        mpeg.assetName = "clip";
        mpeg.uploadedFileCodec = "";
        mpeg.uploadedFileHeight = height;
        const QStringList arguments = dialog->bakeArguments(&mpeg, plain);
        // Guards the index below: reading the fourth argument of a shorter list would end the
        // whole test program instead of failing this check.
        ASSERT_GE(arguments.size(), 6);
        EXPECT_FALSE(arguments.contains("-ffp"));
        EXPECT_FALSE(arguments.contains("-rs")) << height;
        EXPECT_TRUE(mpeg.proxyFilePath.endsWith("/clip.mp4"));
        EXPECT_EQ("24", arguments[3]);
    }
    // The unknown name was replaced on the item itself, not just ignored for this command line.
    EXPECT_EQ("Default", plain.colour.ocioProfile);

    // Two queued entries of one name bake two proxies.
    dialog->addFilePaths({file("one/same.mov", "1"), file("two/same.mov", "2")});
    ASSERT_EQ(2, dialog->fileUploads.size());
    EXPECT_EQ(entry(0)->assetName, entry(1)->assetName);
    EXPECT_NE(entry(0)->uploadId, entry(1)->uploadId);
    dialog->bakeArguments(entry(0), plain);
    dialog->bakeArguments(entry(1), plain);
    EXPECT_NE(entry(0)->proxyFilePath, entry(1)->proxyFilePath);

    // A value that would read as an option is never handed over.
    OCIOProfile odd;
    odd.name = "Odd";
    odd.ocioConfigPath = folder.filePath("config.ocio");
    odd.colourSpace = "-y";
    ocio->AddProfile(odd);
    plain.colour.ocioProfile = "Odd";
    FileUpload option;
    option.assetName = "o";
    // The colour space "-y" would reach the tool as a switch. The whole command line is withheld,
    // as an empty list, and not just the one value.
    EXPECT_TRUE(dialog->bakeArguments(&option, plain).isEmpty());
}

// Runs the same queue several times, with the preference, the agent's state and the items' state
// changed in between. The requests that reach the two fakes show which route an entry took.
TEST_F(BulkUploader, TheRunSendsEachEntryOnItsRoute) {
    startService({storage("S-1", "S3")});
    startAgent();
    // Set by hand, as the poll that would find the agent is stopped.
    MireloAgentUploader::Get()->agentRunning = true;
    for (int frame = 1; frame <= 2; ++frame) {
        file(QString("seq.%1.exr").arg(frame, 4, 10, QChar('0')));
    }
    const QString movieFile = file("clip.mov");
    dialog->addFilePaths({movieFile});
    dialog->addFilePaths({folder.filePath("seq.0001.exr")});
    entry(0)->collectionId = "C-1";
    entry(0)->collectionPath = "A/";
    entry(0)->storageId = "S-1";
    // The assets the service was asked to create for the single file (a bake of the sequence,
    // where this build folder holds the tool, is published under its own name).
    auto clipAssets = [&] {
        QList<QJsonObject> found;
        for (const QJsonObject& body : assetCreations()) {
            if ("clip" == body.value("title").toString()) {
                found << body;
            }
        }
        return found;
    };

    // Preference 0 and a single file: the agent.
    state->mireloPreferredUploader = 0;
    dialog->on_pushButton_Upload_clicked();
    ASSERT_TRUE(waitFor([&] { return 1 == agent->requests("POST /upload").size(); }));
    const QJsonObject handed = uploadBodyOf(agent->requests("POST /upload")[0]);
    EXPECT_EQ(QJsonArray{movieFile}, handed.value("filePaths").toArray());
    EXPECT_EQ("C-1", handed.value("destinationCollectionId").toString());
    EXPECT_EQ("S-1", handed.value("destinationStorageId").toString());
    EXPECT_TRUE(clipAssets().isEmpty());
    EXPECT_TRUE(entry(0)->assetId.startsWith("MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_"));
    // The prefix has 34 characters and a part of 12 follows it. This temporary id marks the item
    // as started until a real asset id takes its place.
    EXPECT_EQ(34 + 12, entry(0)->assetId.size());
    Movie& clip = movie(entry(0)->uploadMovieIndex);
    EXPECT_EQ(entry(0)->assetId.toStdString(), clip.mireloAssetId);
    EXPECT_TRUE(clip.mireloPublishing);
    EXPECT_TRUE(clip.isMireloItem);
    // The sequence went to the bake tool, which this build folder may not hold.
    Movie& sequence = movie(entry(1)->uploadMovieIndex);
    EXPECT_TRUE(sequence.transferStatusText == "Error missing encoder" ||
                sequence.transferStatusText == "Generating proxy")
        << sequence.transferStatusText.toStdString();
    // The agent's upload starts; the item waits for it.
    ASSERT_TRUE(waitFor([&] { return "REQ-1" == clip.mireloAgentUploadId; }));

    // A second press skips what has started; preference 1 publishes directly.
    const qsizetype handedOver = agent->entries("http").size();
    dialog->on_pushButton_Upload_clicked();
    // The condition can never hold, so this just runs the event loop until the time is up. A
    // request sent by mistake gets the chance to arrive before the counts are compared.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(handedOver, agent->entries("http").size());
    EXPECT_TRUE(clipAssets().isEmpty());
    // The asset id, the agent's upload id and the transfer state are what mark the item as
    // started. All three are cleared, so that the next press takes it up again.
    clip.mireloAssetId.clear();
    clip.mireloAgentUploadId.clear();
    clip.ResetMovieTransfer();
    state->mireloPreferredUploader = 1;
    dialog->on_pushButton_Upload_clicked();
    ASSERT_TRUE(waitFor([&] { return 1 == clipAssets().size() && publishesEnded(); }));
    EXPECT_EQ("Upload complete", clip.transferStatusText);
    EXPECT_EQ("C-1", clipAssets()[0].value("collection_id").toString());
    EXPECT_EQ(handedOver, agent->entries("http").size());
    // The file's item lies outside the playlist order: its publish ends after the keyframe job.
    QString assetId;
    // The sequence's proxy may have been published too, and before the clip, so the first asset
    // need not be the right one. The title finds the index, and the same index gives the id.
    for (int index = 0; index < assetCreations().size(); ++index) {
        if ("clip" == assetCreations()[index].value("title").toString()) {
            assetId = createdAssetIds()[index];
        }
    }
    ASSERT_FALSE(assetId.isEmpty());
    const QList<QJsonObject> records = fileRequests("POST", "/" + assetId + "/files");
    ASSERT_EQ(1, records.size());
    EXPECT_EQ("A/", records[0].value("directory_path").toString());
    EXPECT_EQ("S-1", records[0].value("storage_id").toString());
    // The local file stays, and no frames follow the file.
    EXPECT_TRUE(QFileInfo::exists(movieFile));
    const QList<QJsonObject> formats = fileRequests("POST", "/" + assetId + "/formats");
    ASSERT_EQ(1, formats.size());
    EXPECT_NE("FRAMES", formats[0].value("name").toString());

    // Sequences alone never ask for the agent; a file does, and a missing agent asks first.
    state->mireloPreferredUploader = 0;
    clip.mireloAssetId.clear();
    clip.ResetMovieTransfer();
    sequence.mireloAssetId.clear();
    sequence.ResetMovieTransfer();
    // True with the clip in the queue. At the end of the test the clip is removed, the sequence
    // alone remains and the answer becomes false.
    EXPECT_TRUE(dialog->updateUsingAgent());
    MireloAgentUploader::Get()->agentRunning = false;
    // The step must be in place before the button is pressed: the click opens a modal window and
    // does not return until that window is closed.
    mirelotest::UserSteps user;
    int asked = 0;
    user.when([] { return QApplication::activeModalWidget(); },
              [&] {
                  ++asked;
                  auto* agentDialog = QApplication::activeModalWidget();
                  auto* combo = agentDialog->findChild<QComboBox*>("comboBox_uploadType");
                  // Picks the embedded uploader in the agent's window. The choice is kept as the
                  // preference, which is why it reads 1 at the end.
                  combo->setCurrentIndex(1);
                  agentDialog->findChild<QPushButton*>("pushButton_Retry")->click();
              });
    dialog->on_pushButton_Upload_clicked();
    EXPECT_EQ(1, asked);
    // This run ends; the retry comes 1 ms later, through the embedded uploader.
    EXPECT_EQ(1, clipAssets().size());
    ASSERT_TRUE(waitFor([&] { return 2 == clipAssets().size() && publishesEnded(); }));
    EXPECT_EQ(handedOver, agent->entries("http").size());
    EXPECT_EQ(1, state->mireloPreferredUploader);

    state->mireloPreferredUploader = 0;
    // The list does not delete what is taken from it, so the entry is freed here.
    delete dialog->fileUploads.takeAt(0);
    EXPECT_FALSE(dialog->updateUsingAgent());
}

// Follows a finished proxy through its publish: first the tasks the dialog sets up, then the
// requests and files that result, and last who owns the frames task when an entry is baked twice.
TEST_F(BulkUploader, ABakedProxyIsPublishedWithItsFrames) {
    Mirelo* mirelo = MireloInstance();
    const QString mount = folder.filePath("nsg");
    QDir().mkpath(mount);
    startService({storage("NSG", "FILE", mount), storage("S-1", "S3")});
    for (int frame = 1; frame <= 2; ++frame) {
        // Each frame holds its own number, so the copy on the gateway can be checked for content
        // and not just for presence.
        file(QString("seq.%1.exr").arg(frame, 4, 10, QChar('0')), QByteArray::number(frame));
    }
    // Queued from the playlist: only an item in the playlist order has its frames published
    // after its proxy (one outside ends after the proxy's keyframe job).
    dialog->addFromPlaylist({item(folder.filePath("seq.0001.exr"))});
    FileUpload* upload = entry(0);
    upload->nsgStorageId = "NSG";
    // Below the mount point and not there yet. The asset's folder goes inside it, so the directory
    // sent to the service is relative to the mount point: "shots/seq.0001".
    upload->nsgFilePath = mount + "/shots";
    upload->collectionPath = "A/";
    upload->collectionId = "C-1";
    upload->storageId = "S-1";
    upload->cleanUp = true;
    upload->proxyFilePath = file("p/seq.mov", "a baked proxy");
    // What the encoder queue leads to after a good bake, called directly so that no tool is
    // needed.
    dialog->proxyGenComplete(upload->uploadMovieIndex);
    // The publish holds the entry's frames task.
    ASSERT_EQ(1U, mirelo->fileTasks.size());
    // This reference and `task` below point into objects the running publish owns, so they are
    // read before the event loop runs again and not after the wait.
    const PublishFileTask& call = *mirelo->fileTasks.begin()->second;
    EXPECT_EQ(folder.filePath("p/seq.mov"), call.localFilePath);
    // Comes from the entry's cleanUp setting and concerns the proxy; the check further down finds
    // that file gone.
    EXPECT_TRUE(call.deleteLocalFileWhenDone);
    ASSERT_TRUE(call.frameSequenceTask);
    EXPECT_EQ(upload->publishTask, call.frameSequenceTask);
    const PublishFrameSequenceTask& task = *call.frameSequenceTask;
    EXPECT_EQ("seq.0001", task.title); // the item's name without its last suffix
    EXPECT_EQ("NSG", task.storageId);
    EXPECT_EQ("A/", task.baseDirectory);
    EXPECT_EQ("C-1", task.collectionId);
    EXPECT_EQ(QFileInfo(mount + "/shots/seq.0001").absoluteFilePath(), task.copyDestinationFolder);
    EXPECT_EQ("shots/seq.0001", task.directoryPath);
    EXPECT_FALSE(task.framesAlreadyOnStorage);
    EXPECT_TRUE(QFileInfo(mount + "/shots/seq.0001").isDir());

    // The service gets the proxy as the asset's file, then the frames on the gateway.
    const unsigned int id = upload->uploadMovieIndex;
    ASSERT_TRUE(waitFor([&] { return publishesEnded(); }));
    EXPECT_EQ("Upload complete", movie(id).transferStatusText);
    const QList<QJsonObject> assets = assetCreations();
    ASSERT_EQ(1, assets.size());
    EXPECT_EQ("seq.0001", assets[0].value("title").toString());
    EXPECT_EQ("C-1", assets[0].value("collection_id").toString());
    const QString assetId = QString::fromStdString(movie(id).mireloAssetId);
    const QList<QJsonObject> formats = fileRequests("POST", "/" + assetId + "/formats");
    // The proxy's format is created first and the one for the frames second, so the order in the
    // log shows that the frames waited for the proxy.
    ASSERT_EQ(2, formats.size());
    EXPECT_EQ("FRAMES", formats[1].value("name").toString());
    QStringList frames;
    for (const QJsonObject& record : fileRequests("POST", "/" + assetId + "/files")) {
        // Records of frames carry a status and the proxy's record does not, which is how the two
        // kinds are told apart. They also differ in their directory: the frames lie in the gateway
        // folder, the proxy in the collection's path.
        if (record.contains("status")) {
            frames << record.value("name").toString();
            EXPECT_EQ("shots/seq.0001", record.value("directory_path").toString());
        } else {
            EXPECT_EQ("A/", record.value("directory_path").toString());
            EXPECT_EQ("S-1", record.value("storage_id").toString());
        }
    }
    // Sorted so that the comparison does not depend on the order in which the frames were
    // registered.
    frames.sort();
    EXPECT_EQ(QStringList({"seq.0001.exr", "seq.0002.exr"}), frames);
    QFile copied(mount + "/shots/seq.0001/seq.0002.exr");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ("2", copied.readAll());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("p/seq.mov"))); // cleaned up
    EXPECT_EQ("", service->deviations().toStdString());

    // Baked again while a publish runs: the entry drops its share of the old task only.
    upload->proxyFilePath = file("p/again.mov", "a baked proxy");
    dialog->proxyGenComplete(id);
    // A weak pointer watches the task without keeping it alive, so it tells whether another owner
    // is left after the entry has moved on to its next task.
    const std::weak_ptr<PublishFrameSequenceTask> old = upload->publishTask;
    upload->proxyFilePath = file("p/third.mov", "a baked proxy");
    dialog->proxyGenComplete(id);
    EXPECT_FALSE(old.expired()); // the running publish still holds it
    EXPECT_NE(old.lock(), upload->publishTask);
    ASSERT_TRUE(waitFor([&] { return publishesEnded(); }));
    // The publish was the last owner, so the old task ends with it.
    EXPECT_TRUE(old.expired());
}
