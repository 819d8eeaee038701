// Files and replies the program reads its settings from, from outside, through its own entry
// points: a colour-profile file (`SetupProfileFromFile`), the desktop connector's account file
// in the home folder (`Orvane::CheckOrvaneAppDirs`), the update check's reply (the slot its
// request's end calls, with a reply of the fake transport), and a site-wide settings file
// (`LoadGlobalPreferences`), once as any bytes and once as a well-formed file whose embedded
// JSON values (the transfer accounts' and the colour profiles' records) are the input, the
// cache store's magic-link tokens (`LoadCachedMireloFiles`), whose JSON is the input, and the
// user's own settings file as any bytes (`LoadUserPreferences`). The settings files' list
// sizes are claims: a file claiming two billion elements must read as fast as what it holds
// (the driver counts a long input or a large process as a finding). The files live in a
// memory file system where there is one: a settings store flushes what it writes to the disk,
// and those waits had kept the target to a few thousand inputs a minute. The
// first byte picks the entry point; the rest is the text. Boxes and the program's exit are
// hooks answered here; the state is reset after every input.
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/orvane/orvane.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"
#include "tests/fuzz/InputWork.h"
#include "tests/fuzz/servedreplies.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}

//! Removes a settings file and has Qt read it again, now empty: Qt keeps what it read of a
//! settings file until it reads the file again, and that copy goes with the input that wrote
//! the file rather than with the next one (libFuzzer's leak check scans the whole heap after
//! an input that ends with more allocations than frees).
void dropSettingsFile(const QString& path) {
    QFile::remove(path);
    (void)QSettings(path, QSettings::IniFormat).allKeys();
}

void quietHooks() {
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    ServiceHooks& hooks = GetServiceHooks();
    hooks.messageBoxWithCheckBox = [](const QString&, const QString&, const QString&, bool) {
        return false;
    };
    hooks.tryAutoLogin = [] {};
    hooks.sessionMinimumProtocolError = [] {};
    hooks.shutDownWithoutConformation = [] {};
}

void updateCheckReply(const QByteArray& body, int status) {
    fuzzing::ServingManager manager;
    manager.answer = [&](int, const QNetworkRequest&) {
        fuzzing::Answer answer;
        answer.status = status;
        answer.body = body;
        return answer;
    };
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl("https://updates.test/version.xml")));
    fuzzing::deliverUntil([reply] { return reply->isFinished(); }, 8);
    GetApplicationController()->checkForUpdatesAndValidVersionReply(reply);
    // A valid version signs in a moment later.
    fuzzing::runSingleShotTimersNow();
}

void globalSettings(const QString& path) {
    qputenv("KORVALA_GLOBAL_CONFIG", path.toLocal8Bit());
    GetApplicationState()->LoadGlobalPreferences();
    qunsetenv("KORVALA_GLOBAL_CONFIG");
}

//! Where the target's files go: a folder of this process in memory when the system has one
//! (removed at exit), else the home folder. The user's settings stores go there too.
QString filesFolder() {
    static const QString folder = [] {
        const QString inMemory = QString("/dev/shm/mirelo-fuzz-settings-%1").arg(getpid());
        if (QDir("/dev/shm").exists() && QDir().mkpath(inMemory)) {
            std::atexit([] {
                QDir(QString("/dev/shm/mirelo-fuzz-settings-%1").arg(getpid())).removeRecursively();
            });
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, inMemory + "/config");
            return inMemory;
        }
        return QDir::homePath() + "/fuzz_settings";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_settings_json";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        filesFolder();
    }
    if (0 == size) {
        return 0;
    }
    quietHooks();
    GetOcioController(); // the colour profiles' hooks, as the program has them
    const QByteArray text(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const QString folder = filesFolder();
    const int kind = data[0] % 8;
    switch (kind) {
        case 0: {
            OCIOProfile profile;
            GetOcioController()->SetupProfileFromFile(
                writeFile(folder + "/profile.json", text).toStdString(), profile, "");
            break;
        }
        case 1:
            writeFile(QDir::homePath() + "/.local/share/orvane-connect/config.json", text);
            (void)Orvane::CheckOrvaneAppDirs();
            break;
        case 2:
            updateCheckReply(text, 200);
            break;
        case 3:
            globalSettings(writeFile(folder + "/global.ini", text));
            dropSettingsFile(folder + "/global.ini");
            break;
        case 6: {
            // The magic links' tokens, kept in the cache store in the key chain's form.
            {
                QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                                "DuruvaDezira_Cache");
                store.clear();
                store.beginGroup("Main");
                store.setValue("MagicLinkTokens",
                               QString::fromStdString(GetApplicationState()->EncodePassword(
                                   QString::fromUtf8(text).toStdString())));
                store.endGroup();
            }
            GetApplicationState()->LoadCachedMireloFiles();
            QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira_Cache")
                .clear();
            break;
        }
        case 7: {
            // The user's own settings file, where the program reads it.
            QString path;
            {
                QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                                "DuruvaDezira");
                path = store.fileName();
            }
            writeFile(path, text);
            GetApplicationState()->LoadUserPreferences();
            dropSettingsFile(path);
            break;
        }
        default: {
            const QString path = folder + "/embedded.ini";
            QFile::remove(path);
            {
                QSettings store(path, QSettings::IniFormat);
                store.beginGroup("Main");
                const QString value = QString::fromUtf8(text);
                store.beginWriteArray(kind == 4 ? "fileTransferAccounts" : "ocioColourProfiles");
                store.setArrayIndex(0);
                store.setValue(kind == 4 ? "fileTransferAccount" : "ocioColourProfile", value);
                store.endArray();
                store.endGroup();
            }
            globalSettings(path);
            dropSettingsFile(path);
            break;
        }
    }
    ResetOcioControllerForTests();
    ResetApplicationStateForTests();
    return 0;
}
