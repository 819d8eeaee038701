// The bulk uploader's manifests: JSON files of upload tasks, validated, loaded into the queue
// (their files added to the playlist with their colour settings) and written from the queue.

#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/stringutilities.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"
#include "app/colour/colourgluedialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// The fields that checkFields accepts as strings, in the defaults as in a task. A name found in
// neither list nor among its special cases is refused, so a new field written by manifestTask has
// to be made known here too, or manifestLoad would skip every exported task that carries it.
const QStringList kTextFields = {"filePath",
                                 "assetTitle",
                                 "storageName",
                                 "collectionPath",
                                 "frameSeqCodec",
                                 "frameSeqOcioConfigPath",
                                 "frameSeqOcioColourSpace",
                                 "frameSeqOcioDisplay",
                                 "frameSeqOcioView",
                                 "frameSeqOcioLook",
                                 "frameSeqOcioLutPath",
                                 "frameSeqOcioLutOrder",
                                 "frameSeqAudioPath"};
// Only JSON true and false pass for these; a 1 or the text "true" is refused.
const QStringList kBoolFields = {"generateKeyframes", "verbose"};
//! The codecs a row offers; the bake tool takes nothing else.
const QStringList kUploadCodecs = {"",          "ProRes", "ProRes_Proxy", "ProRes_LT",
                                   "ProRes_HQ", "AV1",    "VP9"};

// JSON has one number type, so whole numbers are told apart by value: 2 and 2.0 pass, 2.5 does
// not. The range test keeps a later toInt() exact, and strings, null and missing values fail at
// the first test.
bool isInt32(const QJsonValue& value) {
    if (!value.isDouble()) {
        return false;
    }
    const double number = value.toDouble();
    return std::floor(number) == number && number >= std::numeric_limits<qint32>::min() &&
           number <= std::numeric_limits<qint32>::max();
}

//! The first field of the object that breaks its rule, as its message; empty when none does.
QString checkFields(const QJsonObject& object, const QString& label) {
    // keys() is sorted, so with several broken fields the one reported is the first by name, not
    // the first in the file.
    for (const QString& key : object.keys()) {
        const QJsonValue value = object.value(key);
        if (kTextFields.contains(key)) {
            if (!value.isString()) {
                return QString("%1: field '%2' must be a string").arg(label, key);
            }
            // The match is case sensitive: "AV1" passes and "av1" is refused.
            if ("frameSeqCodec" == key && !kUploadCodecs.contains(value.toString())) {
                return QString("%1: field 'frameSeqCodec' must be an upload codec").arg(label);
            }
        } else if (kBoolFields.contains(key)) {
            if (!value.isBool()) {
                return QString("%1: field '%2' must be a boolean").arg(label, key);
            }
        } else if ("inputVideoLevels" == key) {
            if (!isInt32(value)) {
                return QString("%1: field '%2' must be an integer").arg(label, key);
            }
        } else if ("frameSeqFPS" == key) {
            // Written as a negated comparison so that a NaN fails it as well; infinity needs the
            // separate test. 23.976 passes, 0 and -24 do not.
            if (!value.isDouble() || !(value.toDouble() > 0.0) ||
                !std::isfinite(value.toDouble())) {
                return QString("%1: field '%2' must be a positive number").arg(label, key);
            }
        } else {
            // A misspelt name is reported instead of being ignored, since an ignored field would
            // silently leave its setting at the fallback.
            return QString("%1: unknown field '%2'").arg(label, key);
        }
    }
    return QString();
}

// The const texts are copied into locals because the message box call is given modifiable strings.
void manifestMessage(const QString& title, const QString& text) {
    QString t = title;
    QString m = text;
    MessageBoxes::SingleButtonMessageBox(t, m, false);
}

// A missing key and a value that is not a string both come back as an empty string, so callers
// need a single test for "not given".
QString manifestText(const QJsonObject& object, const char* key) {
    return object.value(key).toString();
}

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// The strict check: it stops at the first broken rule and refuses the whole file for it, while
// manifestLoad passes over a broken task and loads the others. It only reads, so neither queue nor
// playlist changes, and it does not test whether the files named by the tasks exist.
bool MireloBulkUploaderDialog::isValidManifestFile(const QString& path, QString* error) {
    // The failing exits all go through here, which keeps the reason and the false result together
    // and lets a caller pass a null error.
    auto fail = [error](const QString& reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QString("cannot open %1: %2").arg(path, file.errorString()));
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (QJsonParseError::NoError != parse.error) {
        return fail(QString("JSON parse error at offset %1: %2")
                        .arg(parse.offset)
                        .arg(parse.errorString()));
    }
    if (!document.isObject()) {
        return fail("top-level value must be an object");
    }
    const QJsonObject root = document.object();
    // Names are compared with their case, so "Tasks" is refused. manifestLoad is looser here: it
    // reads these two fields and pays no attention to others.
    for (const QString& key : root.keys()) {
        if ("defaults" != key && "tasks" != key) {
            return fail(
                QString("unknown top-level field '%1' (expected 'defaults' or 'tasks')").arg(key));
        }
    }
    // Stays empty when the file has no defaults; lookups in it then give an undefined value, and
    // each task has to bring its own filePath.
    QJsonObject defaults;
    if (root.contains("defaults")) {
        if (!root.value("defaults").isObject()) {
            return fail("'defaults' must be an object");
        }
        defaults = root.value("defaults").toObject();
        if (const QString broken = checkFields(defaults, "defaults"); !broken.isEmpty()) {
            return fail(broken);
        }
    }
    // A missing field reads as undefined, which is no array either, so this one test covers both a
    // missing and a mistyped list.
    if (!root.value("tasks").isArray()) {
        return fail("'tasks' must be an array");
    }
    const QJsonArray tasks = root.value("tasks").toArray();
    if (tasks.isEmpty()) {
        return fail("'tasks' is empty");
    }
    for (int i = 0; i < tasks.size(); ++i) {
        // Tasks are counted from 0 in messages: the third one is "tasks[2]".
        const QString label = QString("tasks[%1]").arg(i);
        if (!tasks[i].isObject()) {
            return fail(QString("tasks[%1] must be an object").arg(i));
        }
        const QJsonObject task = tasks[i].toObject();
        if (const QString broken = checkFields(task, label); !broken.isEmpty()) {
            return fail(broken);
        }
        // The presence of the key decides, not its content: a task with an empty filePath does not
        // fall back to the default and is refused below. This is the same precedence that
        // manifestLoad gets by inserting a task's fields over the defaults.
        const QJsonValue filePath =
            task.contains("filePath") ? task.value("filePath") : defaults.value("filePath");
        if (!filePath.isString() || filePath.toString().isEmpty()) {
            return fail(QString("%1: missing required field 'filePath'").arg(label));
        }
    }
    // Text left from an earlier failed call must not be read as the result of this one.
    if (error) {
        error->clear();
    }
    return true;
}

// Problems with the file as a whole end the load before anything is added; problems with one task
// skip that task. Each remaining task is laid over the defaults, added to the playlist as a movie
// and queued as an entry linked to it. An empty path returns without a message, so
// manifestPromptAndLoad can pass on its dialog's result untested.
void MireloBulkUploaderDialog::manifestLoad(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        manifestMessage(tr("Load manifest failed"),
                        tr("Could not read %1:\n%2").arg(path, file.errorString()));
        return;
    }
    // Malformed JSON gives a null document, which is no object, so it ends in the same message as
    // a file whose top level is a list.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        manifestMessage(tr("Load manifest failed"), tr("%1 is not a valid manifest").arg(fileName));
        return;
    }
    const QJsonObject root = document.object();
    if (!root.value("tasks").isArray()) {
        manifestMessage(tr("Load manifest failed"), tr("%1 has no \"tasks\" list.").arg(fileName));
        return;
    }
    // Broken defaults would reach every task: the file is refused with the rule they break.
    const QJsonObject defaults = root.value("defaults").toObject();
    if (const QString broken = checkFields(defaults, "defaults"); !broken.isEmpty()) {
        manifestMessage(tr("Load manifest failed"), broken);
        return;
    }
    const QJsonArray tasks = root.value("tasks").toArray();
    int loaded = 0;
    int skipped = 0;
    Mirelo* mirelo = MireloInstance();
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    OcioController* ocio = GetOcioController();

    for (const QJsonValue& element : tasks) {
        if (!element.isObject()) {
            ++skipped;
            continue;
        }
        // A fresh copy for each task, so that values of one task cannot leak into the next.
        QJsonObject task = defaults;
        const QJsonObject own = element.toObject();
        // A task breaking a field's rule (a codec the encoder would not take safely, a rate of
        // no use) is skipped like one without a file; the others load.
        if (!checkFields(own, QString()).isEmpty()) {
            ++skipped;
            continue;
        }
        // insert() replaces a value already there, so the task wins: a default codec of "AV1" and
        // a task's "VP9" give "VP9". Both sides have passed checkFields by now, so the merged
        // fields have the right types.
        for (auto it = own.begin(); it != own.end(); ++it) {
            task.insert(it.key(), it.value());
        }
        const QString filePath = manifestText(task, "filePath");
        // A file that is not there is skipped now, not found missing at the upload, and so is a
        // folder, pipe or device named as one.
        if (filePath.isEmpty() || !QFileInfo::exists(filePath) ||
            !NotARegularFile(QFile::encodeName(filePath).constData()).empty()) {
            ++skipped;
            continue;
        }
        const QString assetTitle = manifestText(task, "assetTitle");
        const QString storageName = manifestText(task, "storageName");
        QString collectionPath = manifestText(task, "collectionPath");
        // A codec of the wrong type was refused above, so "ProRes" is used just when neither the
        // task nor the defaults have the field.
        const QString codec =
            task.value("frameSeqCodec").isString() ? manifestText(task, "frameSeqCodec") : "ProRes";
        const int levels =
            isInt32(task.value("inputVideoLevels")) ? task.value("inputVideoLevels").toInt() : 0;
        const double fps = task.value("frameSeqFPS").toDouble(24.0) > 0.0
                               ? task.value("frameSeqFPS").toDouble(24.0)
                               : 24.0;
        const QString audioPath = manifestText(task, "frameSeqAudioPath");

        // Storages are matched by name, and the first of two with the same name is taken. An
        // unknown name does not stop the task: storage stays null and the entry gets no storage
        // from the manifest. The pointer leads into mirelo->storages and is read again further
        // down, so that list must not change in between.
        const MireloStorage* storage = nullptr;
        if (!storageName.isEmpty()) {
            for (const MireloStorage& candidate : mirelo->storages) {
                if (candidate.name == storageName) {
                    storage = &candidate;
                    break;
                }
            }
        }
        // Brings the path to one form, without leading slashes and with one added at the end if it
        // has none: "//shows/ep1" becomes "shows/ep1/", and "/" becomes empty, which counts as no
        // collection. resolveCollections compares these paths as text, so two spellings of one
        // collection then share a request.
        while (collectionPath.startsWith('/')) {
            collectionPath.remove(0, 1);
        }
        if (!collectionPath.isEmpty() && !collectionPath.endsWith('/')) {
            collectionPath += '/';
        }

        PlaylistController::AddMovieArgs args(filePath.toStdString());
        args.audioFilePath = audioPath.toStdString();
        // The rate is narrowed to float here, which is why manifestTask rounds it to six digits
        // when writing it back.
        args.frameRate = static_cast<float>(fps);
        args.makeCurrent = state->makeNewMediaActive;
        args.maxNumberFileNameDigits = state->maxNumberFileNameDigits;
        const int added = playlist->AddMovie(args);
        // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
        if (added < 0 || !playlist->MovieIndexIsValid(static_cast<unsigned int>(added))) {
            continue;
        }
        const auto id = static_cast<unsigned int>(added);

        // The movie pointer is used only between this Lock and the UnLock below. What is needed
        // afterwards, the path and whether the movie is the current one, is copied out before the
        // lock is released.
        playlist->Lock();
        Movie* item = playlist->GetMovie(id);
        item->colour.colourRange = levels;
        OCIOProfile profile;
        profile.temporary = true;
        // The random suffix keeps the names of profiles apart when several movies share a name.
        profile.name = QString::fromStdString(item->name) + "_temp_" +
                       QString::fromStdString(StringUtilities::GetRandomString(8));
        profile.ocioConfigPath = manifestText(task, "frameSeqOcioConfigPath");
        profile.colourSpace = manifestText(task, "frameSeqOcioColourSpace");
        profile.display = manifestText(task, "frameSeqOcioDisplay");
        profile.view = manifestText(task, "frameSeqOcioView");
        profile.look = manifestText(task, "frameSeqOcioLook");
        profile.lutPath = manifestText(task, "frameSeqOcioLutPath");
        // Only the exact text "PreColorConfig" gives 1; "PostColorConfig", a missing field or any
        // other text gives 0. manifestTask and bakeArguments translate the number back the same
        // way.
        profile.lutOrder = "PreColorConfig" == manifestText(task, "frameSeqOcioLutOrder") ? 1 : 0;
        QString profileName;
        if (ocio) {
            // If the controller returns a name for these settings, that profile is used and the
            // new one is dropped; an empty answer means the temporary one has to be added before
            // the movie can refer to it.
            profileName = ocio->GetNameForProfile(profile);
            if (profileName.isEmpty()) {
                ocio->AddProfile(profile);
                profileName = profile.name;
            }
        }
        if (!profileName.isEmpty()) {
            item->colour.ocioProfile = profileName.toStdString();
        }
        const bool current = GetMediaController() && GetMediaController()->currentMovieId == id;
        const std::string itemPath = item->filePath;
        FileUpload* entry = newEntry();
        entry->filePath = filePath;
        entry->assetName = assetTitle;
        entry->collectionPath = collectionPath;
        // The manifest holds a path, not an id, so the id stays empty until resolveCollections has
        // its answer.
        entry->collectionId.clear();
        // The states as the code uses them: 0 no collection path, 1 still to be asked for, 2
        // request running, 3 resolved, 4 failed.
        entry->collectionResolveState = collectionPath.isEmpty() ? 0 : 1;
        if (storage) {
            entry->storageId = storage->id;
            entry->storageName = storage->name;
        }
        entry->isFrameSequence = item->IsFrameSequence();
        // The link between entry and movie: uploads, exports and status texts find the movie
        // through this index.
        entry->uploadMovieIndex = id;
        entry->uploadedFileCodec = codec;
        entry->audioTrackPath = audioPath;
        playlist->UnLock();
        // Runs after UnLock and therefore works with the copied path, not with the movie pointer.
        if (current && ocio) {
            ocio->LoadProfile(profile, itemPath);
        }
        fileUploads.append(entry);
        ++loaded;
    }

    // Called once after the loop, so that entries with the same path, wherever they stand in the
    // manifest, are served by one request.
    resolveCollections();
    MainWindow* window = getMainWindow();
    if (ColourGlueDialog* colour = window ? window->colourGlueDialog.made() : nullptr) {
        colour->updateUINow();
    }
    updateUserInterface();
    // A load with nothing skipped shows no message. With five tasks, one of them without a file,
    // the text says 4 loaded and 1 skipped.
    if (skipped > 0) {
        manifestMessage(
            tr("Load manifest"),
            tr("Loaded %1 task(s) from %2 (%3 skipped).").arg(loaded).arg(fileName).arg(skipped));
    }
}

// Sends one request for each distinct path among the entries in state 1 and hands the answer to
// all entries waiting for that path. Entries go from 1 to 2 here and to 3 or 4 in the callback;
// checkSettingsBeforeUpload refuses them while they are in 2 or 4.
void MireloBulkUploaderDialog::resolveCollections() {
    PlaylistController* playlist = GetPlaylistController();
    QSet<QString> asked;
    for (FileUpload* entry : fileUploads) {
        if (1 != entry->collectionResolveState) {
            continue;
        }
        // Set before the test for a repeated path, so that an entry which sends no request of its
        // own still counts as waiting. With three entries on "shows/ep1/", one request goes out
        // and the callback finds all three.
        entry->collectionResolveState = 2;
        const QString path = entry->collectionPath;
        if (asked.contains(path)) {
            continue;
        }
        asked.insert(path);
        playlist->Lock();
        if (playlist->MovieIndexIsValid(entry->uploadMovieIndex)) {
            Movie* item = playlist->GetMovie(entry->uploadMovieIndex);
            item->transferStatusText = tr("Resolving collection Id, please wait");
            item->transferStatusIsError = false;
        }
        playlist->UnLock();
        // The answer may arrive after the dialog has been destroyed; the QPointer is null then,
        // and the callback leaves without touching it. The playlist lock is already released here,
        // because the callback takes it itself.
        QPointer<MireloBulkUploaderDialog> self(this);
        MireloInstance()->resolveCollectionPath(
            path, [self, path](const QString& collectionId, const QString& errorText) {
                if (!self) {
                    return;
                }
                PlaylistController* controller = GetPlaylistController();
                for (FileUpload* waiting : self->fileUploads) {
                    // Entries are looked up again by path instead of being captured, since the
                    // queue may have changed while the request ran. One that was given another
                    // path, or already has its answer, is left alone.
                    if (waiting->collectionPath != path || 2 != waiting->collectionResolveState) {
                        continue;
                    }
                    // An empty id is the sign of failure; the error text then becomes the start of
                    // the message, as in "Not found. Please select a valid collection".
                    const bool resolved = !collectionId.isEmpty();
                    if (resolved) {
                        waiting->collectionId = collectionId;
                        waiting->collectionResolveState = 3;
                    } else {
                        waiting->collectionResolveError =
                            tr("%1. Please select a valid collection").arg(errorText);
                        waiting->collectionResolveState = 4;
                    }
                    controller->Lock();
                    // The movie may have left the playlist in the meantime. The result is kept
                    // because the progress update comes after UnLock and must be left out for such
                    // a movie.
                    const bool known = controller->MovieIndexIsValid(waiting->uploadMovieIndex);
                    if (known) {
                        Movie* item = controller->GetMovie(waiting->uploadMovieIndex);
                        item->transferStatusText =
                            resolved ? QString() : waiting->collectionResolveError;
                        item->transferStatusIsError = !resolved;
                    }
                    controller->UnLock();
                    if (known) {
                        self->updateLoadingProgress(waiting->uploadMovieIndex);
                    }
                }
                self->updateUserInterface();
            });
    }
}

void MireloBulkUploaderDialog::manifestPromptAndLoad() {
    const QString path = KVFileDialog::getOpenFileName(
        this, tr("Load mirelo manifest"), documentsFolder(),
        tr("mirelo manifest (*.json);;All files (*)"), nullptr, MainWindow::GetFileDialogOptions());
    manifestLoad(path);
}

// Writes one entry with the field names that checkFields knows, so that manifestLoad can read it
// back. The caller must hold the playlist lock, because item is used throughout, and the movie may
// be changed: a profile that is not found is replaced by "Default". Fields left out when empty
// fall back to the defaults of the file on loading.
QJsonObject MireloBulkUploaderDialog::manifestTask(FileUpload* entry, Movie& item) {
    QJsonObject task;
    task["filePath"] = entry->filePath;
    task["frameSeqCodec"] = entry->uploadedFileCodec;
    task["inputVideoLevels"] = item.colour.colourRange;
    // A whole rate as an integer; any other (23.976) as it is, so that it survives a round trip.
    const double rate = QString::number(static_cast<double>(item.fps), 'g', 6).toDouble();
    // 23.976 held as a float is about 23.97599983; six digits bring it back to 23.976, which is
    // not whole and is written as it is. A rate of 24 equals its rounded value and is written as
    // 24.
    if (std::round(rate) == rate) {
        task["frameSeqFPS"] = static_cast<qint64>(std::round(rate));
    } else {
        task["frameSeqFPS"] = rate;
    }
    if (!entry->assetName.isEmpty()) {
        task["assetTitle"] = entry->assetName;
    }
    if (!entry->collectionPath.isEmpty()) {
        task["collectionPath"] = entry->collectionPath;
    }
    // The name is written, not the id, because manifestLoad finds the storage by its name.
    if (!entry->storageName.isEmpty()) {
        task["storageName"] = entry->storageName;
    }
    if (!entry->audioTrackPath.isEmpty()) {
        task["frameSeqAudioPath"] = entry->audioTrackPath;
    }
    OcioController* ocio = GetOcioController();
    if (!ocio) {
        return task;
    }
    const QString profileName = QString::fromStdString(item.colour.ocioProfile);
    OCIOProfile* profile = ocio->GetOcioProfile(profileName);
    // A returned profile without a name is taken as not found. The change to "Default" is stored
    // in the movie too, and bakeArguments falls back the same way, so the manifest describes the
    // colours a bake would use.
    if (profile->name.isEmpty() || "Default" == profileName) {
        item.colour.ocioProfile = "Default";
        profile = ocio->GetOcioProfile("Default");
    }
    QString config = profile->ocioConfigPath;
    if (config.isEmpty()) {
        config = QString::fromStdString(ocio->defaultConfigPath);
    }
    // Without a config, no colour field is written at all, the LUT included; bakeArguments
    // likewise passes a LUT only together with a config.
    if (config.isEmpty()) {
        return task;
    }
    task["frameSeqOcioConfigPath"] = config;
    // Written even when empty, unlike the optional fields above: in a file that has defaults, an
    // empty value here keeps the default from taking its place.
    task["frameSeqOcioColourSpace"] = profile->colourSpace;
    task["frameSeqOcioDisplay"] = profile->display;
    task["frameSeqOcioView"] = profile->view;
    task["frameSeqOcioLook"] = profile->look;
    if (!profile->lutPath.isEmpty()) {
        task["frameSeqOcioLutPath"] = profile->lutPath;
        task["frameSeqOcioLutOrder"] =
            0 != profile->lutOrder ? "PreColorConfig" : "PostColorConfig";
    }
    return task;
}

// Collects the tasks first, then asks for the file, and writes last, so leaving at any question
// changes nothing on disk. Entries that fail the upload check are left out, with the reason put on
// their movie.
void MireloBulkUploaderDialog::manifestPromptAndExport() {
    PlaylistController* playlist = GetPlaylistController();
    QJsonArray tasks;
    for (FileUpload* entry : fileUploads) {
        playlist->Lock();
        if (!playlist->MovieIndexIsValid(entry->uploadMovieIndex)) {
            playlist->UnLock();
            continue;
        }
        Movie* item = playlist->GetMovie(entry->uploadMovieIndex);
        if (checkSettingsBeforeUpload(entry, *item)) {
            tasks.append(manifestTask(entry, *item));
        }
        playlist->UnLock();
    }
    if (tasks.isEmpty()) {
        // The check may have changed status texts on movies, so the display is refreshed even
        // though nothing is exported.
        updateUserInterface();
        manifestMessage(tr("Export manifest"), tr("No uploads to export."));
        return;
    }
    // The dialog's own overwrite question is switched off because the one below also offers to
    // append; otherwise the user would be asked twice.
    QString path = KVFileDialog::getSaveFileName(
        this, tr("Export mirelo manifest"), documentsFolder(),
        tr("mirelo manifest (*.json);;All files (*)"), nullptr,
        MainWindow::GetFileDialogOptions() | QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) {
        updateUserInterface();
        return;
    }
    // Added before the test for an existing file, so that the test sees the final name: "queue"
    // becomes "queue.json", while "QUEUE.JSON" stays as it is.
    if (!path.endsWith(".json", Qt::CaseInsensitive)) {
        path += ".json";
    }
    const QString fileName = QFileInfo(path).fileName();
    QJsonObject root;
    bool append = false;
    // Counted now because tasks becomes the joined list when appending: 3 tasks added to a file of
    // 5 are reported as 3 appended and 8 in total.
    int newTasks = static_cast<int>(tasks.size());
    if (QFileInfo::exists(path)) {
        QString title = tr("Manifest exists");
        QString question =
            tr("\"%1\" already exists. Overwrite it, or append these tasks to it?").arg(fileName);
        QString overwrite = tr("Overwrite");
        QString cancel = tr("Cancel");
        QString appendText = tr("Append");
        const int answer = MessageBoxes::TripleButtonMessageBox(title, question, overwrite, cancel,
                                                                appendText, overwrite, 0);
        // Retry stands for the Append button and Yes for Overwrite, which simply falls through
        // with append still false. Any other answer counts as cancel.
        if (QMessageBox::Retry == answer) {
            append = true;
        } else if (QMessageBox::Yes != answer) {
            updateUserInterface();
            return;
        }
    }
    if (append) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly)) {
            manifestMessage(tr("Append failed"),
                            tr("Could not read %1:\n%2").arg(path, existing.errorString()));
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(existing.readAll());
        if (!document.isObject()) {
            manifestMessage(
                tr("Append failed"),
                tr("%1 is not a valid manifest, so it can't be appended to.\nChoose Overwrite "
                   "instead if you want to replace it.")
                    .arg(fileName));
            return;
        }
        // Taking over the whole object keeps the file's defaults; only its list of tasks is
        // replaced. Those defaults then hold for the appended tasks too: one without a
        // collectionPath gets the default one at the next load.
        root = document.object();
        if (!root.value("tasks").isArray()) {
            manifestMessage(tr("Append failed"),
                            tr("%1 has no \"tasks\" list to append to.").arg(fileName));
            return;
        }
        QJsonArray all = root.value("tasks").toArray();
        for (const QJsonValue& task : tasks) {
            all.append(task);
        }
        root["tasks"] = all;
        tasks = all;
    } else {
        root["tasks"] = tasks;
    }
    // QSaveFile writes to a temporary file and puts it in place of the target on commit(), so a
    // failed export leaves an existing manifest as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        manifestMessage(tr("Export failed"),
                        tr("Could not open %1:\n%2").arg(path, out.errorString()));
        return;
    }
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A short write must not reach commit(); the || sees to that, and the uncommitted file is
    // discarded when out goes out of scope.
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        manifestMessage(tr("Export failed"),
                        tr("Could not write %1:\n%2").arg(path, out.errorString()));
        return;
    }
    updateUserInterface();
    if (append) {
        manifestMessage(tr("Export manifest"), tr("Appended %1 task(s) to %2 (%3 total).")
                                                   .arg(newTasks)
                                                   .arg(fileName)
                                                   .arg(tasks.size()));
    } else {
        manifestMessage(tr("Export manifest"),
                        tr("Wrote %1 task(s) to:\n%2").arg(newTasks).arg(path));
    }
}

// The number stored in each action selects the step, so the menu has to set the same numbers. An
// action without data also reads as 0 and leads to addFiles.
void MireloBulkUploaderDialog::onManifestMenu(QAction* action) {
    switch (action->data().toInt()) {
        case 0:
            addFiles();
            break;
        case 1:
            deleteFiles();
            break;
        case 2:
            manifestPromptAndLoad();
            break;
        case 3:
            manifestPromptAndExport();
            break;
        default:
            break;
    }
}
