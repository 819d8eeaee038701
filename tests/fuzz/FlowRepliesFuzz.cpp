// What a Flow site sends, from outside, through the client's own entry points: each input
// starts one of the client's JSON-RPC requests (the two sign-ins, the host id, statuses,
// schema, people and groups, every browsed list, a version with its notes and attachments, the
// adds and refreshes of versions, playlists and shots, a note batch) and answers it, and every
// request its handlers chain after it, with the input's parts (separated by 0x1E), through
// the task controller's reply slot. The network manager holds every request; nothing leaves.
// The last kind is one image upload of a note: its three steps' replies (the upload link, the
// storage put, the link to the note), each handed to the upload's reply slot. The first byte
// picks the kind.
// A part that starts with "#NNN" is answered with that HTTP status (else 200).
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunpreviewnote.h"
#include "app/shotgun/shotguns3upload.h"
#include "app/shotgun/shotguntask.h"
#include "app/shotgun/shotguntaskbase.h"
#include "app/transfer/downloadcontroller.h"
#include "app/media/movie.h"
#include "tests/fuzz/InputWork.h"
#include "tests/fuzz/HeldNetwork.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kKinds = 25;

//! The controller's manager replaced by one that holds every request.
HeldNetworkManager* holdRequests() {
    ShotgunTaskController* controller = ShotgunTaskController::Get();
    delete controller->networkManager;
    auto* manager = new HeldNetworkManager;
    controller->networkManager = manager;
    QObject::connect(manager, &QNetworkAccessManager::finished, controller,
                     &ShotgunTaskController::onFinished);
    return manager;
}

//! A frame image for the uploads, written once.
QString frameImage() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath("fuzz_flow_frame.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(file, "PNG");
        return file;
    }();
    return path;
}

//! One upload made as the note batch makes it; its replies go to its own reply slot, as its
//! manager's "finished" would hand them.
void upload(Shotgun* client, std::vector<QByteArray>& parts) {
    QPointer<ShotgunS3Upload> upload = new ShotgunS3Upload;
    upload->siteUrl = client->siteUrl;
    upload->sessionToken = client->sessionToken;
    upload->filePath = frameImage();
    upload->frame = 2;
    upload->entityId = 9;
    upload->entityType = "Note";
    upload->serial = 1;
    upload->SetCallback(client, &Shotgun::CreateSendS3Response);
    upload->Start();
    HeldNetworkManager replies;
    for (const QByteArray& part : parts) {
        if (!upload) {
            break;
        }
        QNetworkReply* reply = replies.post(QNetworkRequest(QUrl(client->siteUrl)), QByteArray());
        answerWithPart(replies, part);
        upload->onFinished(reply);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void noteBatch(Shotgun* client) {
    QString status = "apr";
    QString subject = "sh010 note";
    QString content = "fix the <b>edge</b>\nsecond line";
    ShotGunAttachment image;
    image.url = frameImage();
    image.frame = 2;
    image.uploadPending = true;
    ShotgunUser person;
    person.id = 1;
    person.name = "Ann";
    person.selected = true;
    client->ClearBatchNotes();
    client->UpdateStatusBatch(7, status);
    client->CreateNoteBatch(1, 7, -1, 5, subject, content, {image}, {person});
    client->UpdateNoteBatch(1, 7, -1, 5, 9, subject, content, {}, {});
    client->DeleteNoteBatch(10);
    client->StartBatchNotes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_flow_replies";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    }
    if (0 == size) {
        return 0;
    }
    const int kind = data[0] % kKinds;
    std::vector<QByteArray> parts = heldReplyBodies(
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    Shotgun* client = ShotgunInstance();
    // A closed local port: were a request to leave, it would find nobody.
    QString site = "https://127.0.0.1:1";
    client->siteUrl = site;
    client->apiUrl = site + "/api3/json";
    client->sessionToken = "TOKEN";
    client->askTwoFactorCode = [](QString& code) {
        code = "123456";
        return true;
    };
    client->clock = [] { return 1709632800.0; };
    HeldNetworkManager* manager = holdRequests();
    QString group = "Dailies";
    QString fields = "sg_path_to_movie,sg_uploaded_movie";
    ShotgunEntity owner;
    switch (kind) {
        case 0: {
            QString script = "review";
            QString key = "KEY";
            client->Login(script, key, site);
            break;
        }
        case 1: {
            QString user = "ann";
            QString password = "secret";
            QString code;
            client->Login(user, password, site, code);
            break;
        }
        case 2:
            client->SetupHostId();
            break;
        case 3:
            client->SetupStatusList();
            break;
        case 4:
            // The custom search fields are read per project from the schema.
            GetApplicationState()->shotgunCustomSearchField = "sg_custom,sg_other";
            client->SetupSchemaForProject(1);
            break;
        case 5:
            client->SetupUserList(1);
            break;
        case 6:
            client->SetupGroupUserList(1);
            break;
        case 7:
            client->SetupProjectList("", 1);
            break;
        case 8:
            client->SetupPlayLists(1, "dai", 1);
            break;
        case 9:
            client->SetUpSequences(1, "", 1);
            break;
        case 10:
            client->SetupShotList(1, 2, "", 1);
            break;
        case 11:
            client->SetupShotVersions(1, 2, 3, 1);
            break;
        case 12:
            client->SetupVersionList(1, 5, -1, "sh", owner, -1, 1);
            break;
        case 13:
            client->SetupVersion(1, 7, false);
            break;
        case 14:
            client->GetNotesForVersion(7, true);
            break;
        case 15:
            client->GetAttatchmentsForVersion(7, 1, false);
            break;
        case 16:
            client->AddMovieToKorvala(7, 5, fields);
            break;
        case 17:
            client->AddVersionListToKorvala(1, 5, group, fields, 1);
            break;
        case 18:
            client->UpdatePlayList(5, 1);
            break;
        case 19:
            client->UpdateMovieURL(7, fields);
            break;
        case 20:
            client->SetupShotCutsAndAddToKorvala(1, 2, 3, true);
            break;
        case 21:
            client->SetupShotVersionsAndAddToKorvala(1, 2, 3, 1);
            break;
        case 22:
            noteBatch(client);
            break;
        case 23:
            client->RequestionSessionTokenFromServer();
            break;
        default:
            upload(client, parts);
            parts.clear();
            break;
    }
    for (const QByteArray& part : parts) {
        if (!answerWithPart(*manager, part)) {
            break;
        }
    }
    // What the replies left for a moment later runs now, while the client is there.
    fuzzing::runSingleShotTimersNow();
    ResetShotgunForTests();
    // The downloads its added versions started (a request each, with its timers) go with it:
    // left, they would end the input with more allocations than it freed, and the leak check
    // would scan the whole heap after it.
    DownloadController::instance.reset();
    ResetPlaylistControllerForTests();
    // The searches for its items' missing files keep what they read: it goes with the input.
    ForgetSearchedFilesForTests();
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    GetApplicationState()->shotgunCustomSearchField.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
