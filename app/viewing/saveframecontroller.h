#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/wholefile.h"

class DisplayStoreEntryBase;
class QImage;
class Movie;
struct Drawing360Camera;

//! The first image an export could not write: the file (or, before a name was reached, the
//! item's name) and why, with the images written before it. Empty after an export that wrote
//! every image.
struct SavedFrameFailure {
    QString file;
    QString reason;
    QStringList written;
    //! The frames left out because the media lacks them ("name, frame N"); the export goes on
    //! past them.
    QStringList missing;
    //! What the export would have made with the frames and did not (the notes PDF); empty
    //! when nothing.
    QString notMade;
    bool empty() const { return file.isEmpty(); }
};

//! The one service for frame images: where saved frames go (the base folder, "Mirelo Player",
//! then the run's date stamp), whether an item's frames may be exported, how a frame image is
//! named (with a counter when the name is taken) and the box that reports a finished save. It
//! also writes annotated frames (every annotated frame of an item, or a chosen list of
//! annotations) through the viewer's offscreen renders. GUI thread only; no state of its own.
class SaveFrameController : public QObject {
    Q_OBJECT

public:
    //! Installs the notes PDF's `savedFrameImages` and `setupSaveFrameFolder` hooks.
    SaveFrameController();
    ~SaveFrameController() override;

    //! True when the base folder (or its "Mirelo Player" folder) exists; otherwise shows "Error
    //! Saving Frame" with the folder's path.
    bool CheckSaveFrameFolder();
    //! The folder frames are written to, made where missing; the deepest folder reached when a
    //! folder cannot be made.
    QDir SetupSaveFrameFolder();
    //! Whether the item's frames may be exported (encrypted media by session role, local-add
    //! flag or stored permission; a sequence by the member under the current frame).
    bool CanExportMovie(Movie& movie);
    //! True (refused) after showing "Unable To Export Encrypted Frames"; false when allowed.
    bool CheckSaveFramePermissionsOnMovie(Movie& movie);
    //! True after the first annotated item that is refused; the box is shown once.
    bool CheckSaveFramePermissionsOnAllMovies();
    //! The most recently written image for these values: the last of the unbroken chain of
    //! first name, counted name 1, 2, ...; empty when the first name does not exist. Creates
    //! nothing. `layer` -1 selects the names without a layer number.
    QString LastUsedPathForSavedFrame(Movie& movie, int frame, Drawing360Camera* camera, int layer);
    //! The modal "Saved Frame" (true) or "Saved Frames" (false) box.
    void DisplaySaveFameSuccess(bool single);
    //! The one "Error Saving Frame" box of a failed export, naming the file and the reason.
    void DisplaySaveFrameFailure(const SavedFrameFailure& failure);
    //! The box naming the frames an export left out as missing from the media.
    void DisplayMissingFrames(const SavedFrameFailure& batch);
    //! After an export of annotated frames, shortly (once the caller's busy box is gone): the
    //! failure's box when there is one, else the box naming the frames left out as missing,
    //! else the "Saved Frames" box when anything was saved.
    void ReportExportSoon(bool saved, const SavedFrameFailure& failure);

    //! Writes every annotated frame of the item (of each member for a sequence) and lists the
    //! written paths in order. False when any image failed (a null render or a failed write);
    //! only written files are listed.
    bool SaveAllAnnotatedFramesOnMovie(unsigned int movieId, std::vector<std::string>& paths,
                                       bool includeNotes);
    bool SaveAllAnnotatedFramesOnMovie(unsigned int movieId, bool includeNotes);
    //! Writes the frames that carry the chosen entries, each image showing only those entries.
    bool SaveAnnotationListOnMovie(unsigned int movieId,
                                   std::vector<DisplayStoreEntryBase*> entries);
    //! The first failure of the last of the three calls above; empty when it wrote all. An
    //! export stops at its first failure.
    const SavedFrameFailure& LastExportFailure() const { return lastFailure; }
    //! Adds the last call's outcome to a batch of calls: the images it wrote and, when the
    //! batch has none yet, its failure. False once the batch has failed: it stops there.
    bool CollectExport(SavedFrameFailure& batch) const;

    //! Writes a frame image whole under `path` (never over another file): encoded as the
    //! extension says, checked to decode, renamed into place; the reason when it was not.
    static wholefile::Outcome WriteFrameImage(const QImage& image, const QString& path,
                                              const std::string& extension);

    //! True while an export runs; requests to change the current item wait until it ends.
    bool IsExporting() const { return exporting; }
    //! Runs the request now, or once the running export has ended (in the order asked).
    void RunWhenNotExporting(std::function<void()> request);

    // The naming rule, shared by the saving code and the look-up.
    //! The file-safe name of an item, cut at a UTF-8 boundary to at most `MaxBaseNameBytes`.
    static std::string FileSafeBaseName(const std::string& name);
    //! The extension of the "saveFrameFormat" setting: "png" for 0, else "jpg".
    static std::string FrameExtension();
    //! The file name: counter 0 is the first name, any other the counted name.
    static std::string FrameFileName(const std::string& base, int frameNumber,
                                     const Drawing360Camera* camera, int layer,
                                     const std::string& extension, int counter);
    //! The first free name in the folder; empty when every name up to the bound is taken.
    static QString FreeFramePath(const QDir& folder, const std::string& base, int frameNumber,
                                 const Drawing360Camera* camera, int layer,
                                 const std::string& extension);

    //! The longest base name, in bytes, so every counted name fits a file system's 255 bytes.
    static constexpr int MaxBaseNameBytes = 200;
    //! The highest counter tried before a save gives up.
    static constexpr int MaxNameCounter = 99999;

    static std::shared_ptr<SaveFrameController> instance;

private:
    //! The frame steps of an export: each layer or camera variant rendered and written.
    bool saveFrameVariants(unsigned int movieId, int frame, const QDir& folder,
                           const std::string& base,
                           const std::vector<DisplayStoreEntryBase*>* entries,
                           std::vector<std::string>* paths, float startX, float startY);
    void beginExport();
    void endExport();

    //! Keeps the first failure of the running export.
    void failed(const QString& file, const QString& reason);

    bool exporting = false;
    std::vector<std::function<void()>> deferred;
    SavedFrameFailure lastFailure;
    //! The images the running (or last) export wrote, in order.
    QStringList exportWritten;
    //! The frames it left out as missing from the media.
    QStringList exportMissing;
};

//! The frame-saving service, created on first use on the GUI thread.
SaveFrameController* GetSaveFrameController();

//! Test only: drops the controller and its hooks.
void ResetSaveFrameControllerForTests();
