// A player for the publishing process test: made as the program makes it (engine context,
// controllers, main window), steered by one command per line on stdin, answering each with one
// line on stdout.
//
//   publish_peer MOVIE FIRST-FRAME
//
//   signin ADDRESS USER PASSWORD   typed into the sign-in window as a user types them; answers
//                                  "signed-in" once the session and its storages are there
//   publish N STORAGE              publishes the command line's Nth item (1 the movie) as "Movie"
//   publishseq N PROXY STORAGE GATEWAY FOLDER
//                                  publishes the Nth item (the sequence) through its proxy, its
//                                  frames into FOLDER on the gateway storage
//   localfiles                     clicks the side panel's "Local Files" tab, where the rows are
//   state                          the items: status, state, the statuses they passed, account
//                                  link, asset and file ids, local path
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/core/filetransferaccount.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "tests/app/support/peerprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <vector>

using mirelo::peer::named;
using mirelo::peer::PeerProgram;

namespace {

std::map<unsigned int, QStringList> seen;

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

//! The command line's items in playlist order.
Movie* itemNumber(int n) {
    PlaylistController* playlist = GetPlaylistController();
    std::vector<unsigned int> ids = playlist->GetMovieIds();
    return n >= 1 && n <= static_cast<int>(ids.size()) ? playlist->GetMovie(ids[n - 1]) : nullptr;
}

void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QByteArray signIn(MainWindow* window, const QList<QByteArray>& words) {
    MireloLogingDialog* login = window->mireloLogingDialog;
    if (!waitUntil(
            [&] {
                mirelo::peer::closeReleaseNotes();
                return login && login->isVisible();
            },
            30000)) {
        return "no sign-in window";
    }
    auto* method = named<QComboBox>(login, "comboBox");
    method->setFocus();
    while (method->currentIndex() < 1) {
        QTest::keyClick(method, Qt::Key_Down);
    }
    type(named<QLineEdit>(login, "lineEdit_baseUrl"), QString::fromUtf8(words.value(1)));
    type(named<QLineEdit>(login, "lineEditUsername"), QString::fromUtf8(words.value(2)));
    type(named<QLineEdit>(login, "lineEditPassword"), QString::fromUtf8(words.value(3)));
    QTest::mouseClick(named<QPushButton>(login, "pushButtonLogin"), Qt::LeftButton);
    Mirelo* client = MireloInstance();
    return waitUntil([&] { return client->LoggedIn() && !client->storages.empty(); }, 30000)
               ? "signed-in"
               : "not signed in";
}

QByteArray state() {
    QJsonArray items;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    for (unsigned int id : playlist->GetMovieIds()) {
        const Movie* movie = playlist->GetMovie(id);
        items.append(QJsonObject{{"status", movie->transferStatusText},
                                 {"state", movie->transferState},
                                 {"seen", QJsonArray::fromStringList(seen[id])},
                                 {"url", movie->fileTransferAccount
                                             ? movie->fileTransferAccount->url.toString()
                                             : QString()},
                                 {"asset", QString::fromStdString(movie->mireloAssetId)},
                                 {"file", QString::fromStdString(movie->mireloFileId)},
                                 {"path", QString::fromStdString(movie->filePath)}});
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char* argv[]) {
    PeerProgram program(argc, argv);
    program.readArguments();
    MainWindow* window = program.openWindow();
    // The statuses each item passes, as its rows show them.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (unsigned int id : playlist->GetMovieIds()) {
            const QString status = playlist->GetMovie(id)->transferStatusText;
            QStringList& list = seen[id];
            if (!status.isEmpty() && (list.isEmpty() || list.last() != status)) {
                list << status;
            }
        }
    });
    watch.start(1);
    return program.run([&](const QList<QByteArray>& words) -> std::optional<QByteArray> {
        const QByteArray& verb = words.value(0);
        if ("signin" == verb) {
            return signIn(window, words);
        }
        if ("state" == verb) {
            return state();
        }
        if ("localfiles" == verb) {
            for (auto* tabs : window->findChildren<QTabWidget*>()) {
                auto* page = tabs->findChild<QWidget*>("PlaylistWidget");
                const int index = page ? tabs->indexOf(page) : -1;
                if (index >= 0) {
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                      tabs->tabBar()->tabRect(index).center());
                    QTest::qWait(200);
                    // The command line's items reach the tab's table with the playlist's next
                    // refresh.
                    if (PlayListDialog* playlist = PlayListDialog::Instance()) {
                        playlist->updateUI();
                    }
                    QTest::qWait(200);
                    return QByteArray(tabs->currentIndex() == index ? "ok" : "no");
                }
            }
            return QByteArray("no tab");
        }
        if ("publish" == verb || "publishseq" == verb) {
            Movie* movie = itemNumber(words.value(1).toInt());
            if (!movie) {
                return QByteArray("no item");
            }
            const unsigned int id = movie->id;
            const QString path = QString::fromStdString(movie->filePath);
            if ("publish" == verb) {
                MireloInstance()->publishFile(id, "Movie", path, "", "",
                                              QString::fromUtf8(words.value(2)), false);
                return QByteArray("ok");
            }
            auto task = std::make_shared<PublishFrameSequenceTask>();
            task->clear();
            task->movieId = static_cast<int>(id);
            task->title = "Sequence";
            task->storageId = QString::fromUtf8(words.value(4));
            const QString folder = QString::fromUtf8(words.value(5));
            QDir().mkpath(folder);
            task->copyDestinationFolder = folder;
            task->directoryPath = QDir(MireloInstance()->getLocalMountPoint(
                                           MireloInstance()->getStorage(task->storageId)))
                                      .relativeFilePath(folder);
            task->baseDirectory = task->directoryPath;
            MireloInstance()->publishFile(id, "Sequence", QString::fromUtf8(words.value(2)), "", "",
                                          QString::fromUtf8(words.value(3)), false, task);
            return QByteArray("ok");
        }
        return std::nullopt;
    });
}
