// Every export a reviewer makes into a folder that fails under it: a small file system that is
// full, one mounted read-only, and a folder removed while a batch of frames is written. The
// file under its final name is whole or absent, no temporary copy stays, the one box says the
// system's reason, and a batch stops at its first failure naming what it wrote.

#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationcontroller.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/viewing/saveframecontroller.h"

#include <QDirIterator>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace wholeexports {

using movieloaded::waitFor;

enum class Fault { Full, ReadOnly, Removed };

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::Full:
            return "full";
        case Fault::ReadOnly:
            return "read-only";
        case Fault::Removed:
            return "removed";
    }
    return "";
}

//! The system's words each fault gives.
QString faultReason(Fault fault) {
    switch (fault) {
        case Fault::Full:
            return QString::fromLocal8Bit(std::strerror(ENOSPC));
        case Fault::ReadOnly:
            return QString::fromLocal8Bit(std::strerror(EROFS));
        case Fault::Removed:
            return QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    return {};
}

//! A small file system of its own (tmpfs, mounted as root) at `path`: filled to its last
//! `free` bytes, or made read-only, and unmounted when the case ends.
class SmallFolder {
public:
    explicit SmallFolder(const QString& where)
        : path(where) {
        QDir().mkpath(path);
        mounted =
            ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", 0, "size=2m,mode=0755") == 0;
        if (!mounted) {
            why = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    ~SmallFolder() {
        if (mounted) {
            ::umount2(path.toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    SmallFolder(const SmallFolder&) = delete;
    SmallFolder& operator=(const SmallFolder&) = delete;

    //! Fills the file system but `free` bytes.
    bool fill(qint64 free) {
        const QString filler = QDir(path).filePath(".filler");
        QFile file(filler);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size() && file.flush()) {
        }
        file.close();
        return ::truncate(filler.toLocal8Bit().constData(), QFileInfo(filler).size() - free) == 0;
    }
    bool makeReadOnly() {
        return ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       "size=2m,mode=0755") == 0;
    }

    QString path;
    bool mounted = false;
    QString why;
};

//! The files under `folder` (below it too) that are not whole: a PDF that does not open, an
//! image that does not decode, or a temporary copy ("<name>.XXXXXX").
QStringList brokenFiles(const QString& folder) {
    QStringList broken;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = QFileInfo(file).fileName();
        if (name == ".filler") {
            continue;
        }
        if (QRegularExpression("\\.[A-Za-z0-9]{6}$").match(name).hasMatch() &&
            !name.endsWith(".otio")) {
            broken << file + " (a temporary copy)";
        } else if (name.endsWith(".pdf")) {
            // poppler's reader: a PDF cut short has no trailer and does not open.
            QProcess info;
            info.start("pdfinfo", {file});
            if (!info.waitForFinished(30000) || info.exitCode() != 0) {
                broken << file;
            }
        } else if (name.endsWith(".jpg") || name.endsWith(".png")) {
            if (QImageReader(file).read().isNull()) {
                broken << file;
            }
        } else if (name.endsWith(".otio")) {
            QFile json(file);
            json.open(QIODevice::ReadOnly);
            QJsonParseError error{};
            QJsonDocument::fromJson(json.readAll(), &error);
            if (error.error != QJsonParseError::NoError) {
                broken << file;
            }
        }
    }
    return broken;
}

class WholeExports : public movieloaded::MovieLoadedWindow {
protected:
    void SetUp() override {
        if (!mirelo::test::haveProgram("pdfinfo")) {
            MIRELO_SKIP_MISSING() << "poppler-utils missing";
        }
        if (::geteuid() != 0) {
            MIRELO_SKIP_MISSING() << "a small file system of the test's own needs root";
        }
        MovieLoadedWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return true; };
        // A done box that a successful export shows is closed at once and counted.
        doneWatch.setInterval(20);
        QObject::connect(&doneWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<SaveFrameDoneDialog*>(QApplication::activeModalWidget())) {
                ++doneBoxes;
                box->reject();
            }
        });
        doneWatch.start();
        ApplicationState* state = GetApplicationState();
        state->frameCountFirstFrame = 1;
        state->saveFrameFormat = 1;
        id = GetMediaController()->currentMovieId;
    }
    void TearDown() override {
        doneWatch.stop();
        KVFileDialog::answerForTests = nullptr;
        ResetSaveFrameControllerForTests();
        MovieLoadedWindow::TearDown();
    }

    void stroke(int frame) {
        auto* entry = new DisplayStoreEntryLine(0);
        entry->id = QString("stroke-%1").arg(frame).toStdString();
        entry->movieId = id;
        entry->frameNumber = frame;
        entry->lineWidth = 12;
        entry->points = {{1.0F, 0.1F, 0.5F}, {1.0F, 0.9F, 0.5F}};
        GetDisplayStore()->AddDisplayEntry(entry, false);
    }

    //! The folder frames and PDFs go to (made as the export makes it) inside the mount.
    QString frameFolder() {
        return GetSaveFrameController()->SetupSaveFrameFolder().absolutePath();
    }

    QStringList boxes;
    QTimer doneWatch;
    int doneBoxes = 0;
    unsigned int id = 0;
};

enum class Export {
    CurrentFrame,
    AnnotatedFrames,
    NotesPdfWeb,
    NotesAndFramesPdf,
    NotesAndFramesPdfMenu,
    Timeline
};

const char* exportName(Export what) {
    switch (what) {
        case Export::CurrentFrame:
            return "current frame";
        case Export::AnnotatedFrames:
            return "all annotated frames";
        case Export::NotesPdfWeb:
            return "notes PDF through the web engine";
        case Export::NotesAndFramesPdf:
            return "notes and frames PDF without the web engine";
        case Export::NotesAndFramesPdfMenu:
            return "notes and frames PDF from the menu, which saves the frames first";
        case Export::Timeline:
            return "OTIO timeline";
    }
    return "";
}

} // namespace wholeexports

using wholeexports::Export;
using wholeexports::Fault;
using wholeexports::WholeExports;

TEST_F(WholeExports, AFailingFolderLeavesNoPartOfAFileAndSaysTheSystemsReasonOnce) {
    const Export exports[] = {Export::CurrentFrame,          Export::AnnotatedFrames,
                              Export::NotesPdfWeb,           Export::NotesAndFramesPdf,
                              Export::NotesAndFramesPdfMenu, Export::Timeline};
    const Fault faults[] = {Fault::Full, Fault::ReadOnly, Fault::Removed};
    // Annotated frames 3, 6 and 9, each with a note: the frames' batch and the PDFs have
    // something to write.
    for (int frame : {3, 6, 9}) {
        stroke(frame);
        auto* note = new DisplayStoreEntryNote();
        note->id = QString("note-%1").arg(frame);
        note->movieId = id;
        note->frameNumber = frame;
        note->text = QString("Note on %1").arg(frame);
        GetDisplayStore()->AddNote(note);
    }
    // The sequence whose timeline is exported: a generated OTIO file, larger than what a full
    // disk leaves.
    const QString source = QDir(mirelo::apptest::testHome()).filePath("cut.otio");
    {
        QJsonObject timeline{{"OTIO_SCHEMA", "Timeline.1"}, {"name", "cut"}};
        timeline["metadata"] = QJsonObject{{"padding", QString(40000, 'p')}};
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(timeline).toJson());
    }
    Movie* sequence = GetPlaylistController()->NewMovie(source.toStdString());
    sequence->name = "cut";
    sequence->filePath = source.toStdString();
    sequence->sequenceMembers = {id};
    const unsigned int sequenceId = sequence->id;

    int index = 0;
    for (const Fault fault : faults) {
        for (const Export what : exports) {
            SCOPED_TRACE(std::string(wholeexports::exportName(what)) + ", folder " +
                         wholeexports::faultName(fault));
            const QString where =
                QDir(mirelo::apptest::testHome()).filePath(QString("mount-%1").arg(index++));
            wholeexports::SmallFolder mount(where);
            if (!mount.mounted) {
                MIRELO_SKIP_MISSING() << "tmpfs could not be mounted: " << mount.why.toStdString();
            }
            GetApplicationState()->saveFrameFolder = where.toStdString();
            const QString folder = frameFolder();
            ASSERT_TRUE(QFileInfo(folder).isDir());
            const QString timelineFile = QDir(folder).filePath("cut.otio");
            KVFileDialog::answerForTests = [&](const QString&, const QString&) {
                return QStringList{timelineFile};
            };
            // A single file written at once has no moment to lose its folder in: the folder
            // removed before it is made again (the frame, the printed PDF) and the file is
            // whole, or, chosen in a dialog (the timeline), is said to be missing.
            const bool madeAgain = Fault::Removed == fault && (Export::CurrentFrame == what ||
                                                               Export::NotesAndFramesPdf == what);
            if (Fault::Full == fault) {
                ASSERT_TRUE(mount.fill(0));
            } else if (Fault::ReadOnly == fault) {
                ASSERT_TRUE(mount.makeReadOnly());
            }
            // Removed: the folder goes once the first file of a batch is whole in it, or,
            // for a single file, the folder a timeline is chosen into is gone before it.
            QTimer remover;
            QStringList seenBeforeRemoval;
            if (Fault::Removed == fault) {
                if (Export::Timeline == what || madeAgain) {
                    QDir(folder).removeRecursively();
                } else {
                    remover.setInterval(1);
                    QObject::connect(&remover, &QTimer::timeout, [&] {
                        const QStringList files = QDir(folder).entryList(QDir::Files);
                        if (!files.isEmpty()) {
                            seenBeforeRemoval = files;
                            QDir(folder).removeRecursively();
                            remover.stop();
                        }
                    });
                    remover.start();
                }
            }
            boxes.clear();
            doneBoxes = 0;
            bool finished = false;
            std::string written = "unset";
            switch (what) {
                case Export::CurrentFrame:
                    written = window->SaveCurrentFrame(false);
                    finished = true;
                    break;
                case Export::AnnotatedFrames:
                case Export::NotesAndFramesPdfMenu: {
                    QAction* action = window->findChild<QAction*>(
                        Export::AnnotatedFrames == what ? "actionSave_All_Annotated_Frames_On_Movie"
                                                        : "actionExport_Notes_Annotations_to_PDF");
                    ASSERT_NE(nullptr, action);
                    action->trigger();
                    finished = waitFor([&] { return !boxes.isEmpty() || doneBoxes > 0; }, 60000);
                    break;
                }
                case Export::NotesPdfWeb:
                case Export::NotesAndFramesPdf: {
                    GetApplicationState()->exportPDFViaWebEngine = Export::NotesPdfWeb == what;
                    auto done = [&](const std::string& path) {
                        written = path;
                        finished = true;
                    };
                    if (Export::NotesPdfWeb == what) {
                        GetApplicationController()->ExportNotesToPDF(done);
                    } else {
                        GetApplicationController()->ExportAnnotationsAndNotesToPDF(done);
                    }
                    waitFor([&] { return finished; }, 120000);
                    break;
                }
                case Export::Timeline:
                    window->ExportSequenceMovieToOtio(sequenceId);
                    finished = true;
                    break;
            }
            remover.stop();
            ASSERT_TRUE(finished) << "the export never ended";
            EXPECT_EQ(QStringList(), wholeexports::brokenFiles(where));
            if (madeAgain) {
                EXPECT_EQ(QStringList(), boxes);
                ASSERT_FALSE(written.empty());
                EXPECT_TRUE(QFileInfo(QString::fromStdString(written)).isFile()) << written;
                continue;
            }
            EXPECT_EQ(0, doneBoxes) << "a failed export was reported done";
            EXPECT_TRUE(written.empty() || "unset" == written) << written;
            ASSERT_EQ(1, boxes.size()) << boxes.join("\n").toStdString();
            EXPECT_TRUE(boxes[0].contains(wholeexports::faultReason(fault)))
                << boxes[0].toStdString();
            if (Export::NotesAndFramesPdfMenu == what) {
                // The frames' failure, and that the PDF they were for was not made.
                EXPECT_TRUE(boxes[0].contains("could not be saved")) << boxes[0].toStdString();
                EXPECT_TRUE(boxes[0].contains("PDF of the notes and frames was not made"))
                    << boxes[0].toStdString();
            }
            if (Export::AnnotatedFrames == what) {
                if (Fault::Removed == fault) {
                    // It stopped at the first image it could not write and names the one it
                    // wrote before the folder went.
                    ASSERT_EQ(1, seenBeforeRemoval.size())
                        << seenBeforeRemoval.join(" ").toStdString();
                    EXPECT_TRUE(boxes[0].contains("having saved 1 frame"))
                        << boxes[0].toStdString();
                    EXPECT_TRUE(boxes[0].contains(seenBeforeRemoval[0])) << boxes[0].toStdString();
                } else {
                    EXPECT_TRUE(boxes[0].contains("no frame was saved")) << boxes[0].toStdString();
                }
            }
            if (Fault::Full == fault) {
                // Nothing under any final name on a disk that took no whole file.
                QStringList names = QDir(folder).entryList(QDir::Files);
                EXPECT_EQ(QStringList(), names);
            }
        }
    }
}
