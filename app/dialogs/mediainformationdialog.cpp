/*
 * Lists facts about the current media as name and value rows in an InfoModel, shown through a
 * filtering proxy. UpdateTree rebuilds the whole list and notes where the two rate rows landed;
 * updatePlaySpeed later rewrites just those rows. UpdateTree is static and gets the model, the
 * view and both row numbers from its caller, so it can fill a list outside this dialog too.
 */
#include "app/dialogs/mediainformationdialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/sidepanel/sidebar.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <mutex>

MovieInspectorDialog::MovieInspectorDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MovieInspectorDialog");
    setWindowTitle(tr("Media Information"));
    filter = new QLineEdit(this);
    filter->setPlaceholderText(tr("Filter"));
    filter->setClearButtonEnabled(true);
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(&info);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the proxy search all columns, so the filter matches a row by its label or by
    // its value.
    proxy->setFilterKeyColumn(-1);
    // The filter text is taken as a fixed string, so characters such as "." or "*" in a path match
    // themselves.
    connect(filter, &QLineEdit::textChanged, proxy, &QSortFilterProxyModel::setFilterFixedString);
    tree = new QTreeView(this);
    tree->setRootIsDecorated(false);
    tree->setModel(proxy);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->header()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    resize(560, 420);
}

QString MovieInspectorDialog::targetFps() {
    MediaController* media = GetMediaController();
    // The factor is asked for the current frame and so can change during playback, which is why
    // updatePlaySpeed refreshes this row as well. For example, a target of 30 with a factor of 0.8
    // gives "24.000".
    const double rate =
        media->GetTargetFramesPerSecond() * media->ItemRateFactor(media->GetCurrentFrame());
    return QString::number(rate, 'f', 3);
}

void MovieInspectorDialog::UpdateTree(QTreeView* tree, QSortFilterProxyModel*, InfoModel& model,
                                      int& targetFpsRow, int& playingFpsRow) {
    model.clear();
    // Reset before the early return below: with no current movie both stay -1, which tells
    // updatePlaySpeed that there are no rate rows to write.
    targetFpsRow = -1;
    playingFpsRow = -1;
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    QString name;
    QString path;
    bool encrypted = false;
    // Read once, so that the movie looked up here and the metadata check further down use the same
    // id.
    const unsigned int id = media->currentMovieId;
    {
        // The movie belongs to the playlist, so the pointer is used only under its mutex. What the
        // rows need is copied out, and the lock is released before the rows are built.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(id);
        if (!movie) {
            return;
        }
        name = QString::fromStdString(movie->name);
        // A movie without a file path of its own shows its source path instead.
        path = QString::fromStdString(movie->filePath.empty() ? movie->sourceFilePath
                                                              : movie->filePath);
        // 0 not checked yet, 1 encrypted, 2 plain.
        encrypted = 1 == movie->encryptionStatus;
    }
    model.addItem(tr("Name"), name);
    model.addItem(tr("Path"), path);
    model.addItem(tr("Frames"), QString::number(media->GetNumberOfFrames()));
    // The count before adding is the index of the row about to be added: after the three rows
    // above it is 3, and then 4 for the playing rate. These are rows of the model, not of the
    // proxy, so filtering the view doesn't shift them.
    targetFpsRow = model.rowCount();
    model.addItem(tr("Target Fps"), targetFps());
    playingFpsRow = model.rowCount();
    model.addItem(tr("Playing Fps"), QString::number(media->GetPlaySpeed(), 'f', 3));
    model.addItem(tr("Encrypted"), encrypted ? tr("Yes") : tr("No"));
    model.addItem(tr("View"),
                  QString("%1 x %2").arg(media->GetMediaWidth()).arg(media->GetMediaHeight()));
    // The tags the back end read from the open media, when it is this item's.
    if (media->currentMedia && media->currentMedia->movieId == id) {
        for (const auto& [key, value] : media->currentMedia->metaData) {
            model.addItem(key, value);
        }
    }
    // A caller without a view may pass null for the tree.
    if (tree) {
        tree->resizeColumnToContents(0);
    }
}

void MovieInspectorDialog::updateUINow() {
    UpdateTree(tree, proxy, info, targetFpsRow, playingFpsRow);
}

void MovieInspectorDialog::updatePlaySpeed() {
    // The side panel's inspector shows the same rows.
    MainWindow* window = getMainWindow();
    // Done before the visibility check below, since the side panel can be on screen while this
    // dialog is hidden.
    if (Sidebar* panel = window ? window->getSidebar() : nullptr;
        panel && panel->IsInspectorVisible()) {
        panel->UpdatePlaySpeedActual();
    }
    if (!isVisible() || playingFpsRow < 0) {
        return;
    }
    QString value = QString::number(GetMediaController()->GetPlaySpeed(), 'f', 3);
    // Just the two values are replaced; the other rows don't depend on the speed and need no
    // rebuild.
    info.setItemValue(value, playingFpsRow);
    if (targetFpsRow >= 0) {
        QString target = targetFps();
        info.setItemValue(target, targetFpsRow);
    }
}
