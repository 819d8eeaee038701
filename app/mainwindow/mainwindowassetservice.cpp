// The asset service's side of the window that the construction sets up: the subtitles button
// with its tracks, and the place of the asset browser.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/transcribelanguages.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QMenu>

void MainWindow::UpdateSubtitleButton() {
    // Each build starts afresh; the menu goes with the group whose actions it shows.
    ui->toolButton_subtitles->setMenu(nullptr);
    if (subtitlesActionGroup) {
        subtitlesActionGroup->deleteLater();
        subtitlesActionGroup = nullptr;
    }
    const std::vector<SubtitleTranscription>& tracks = MireloInstance()->subtitles;
    const unsigned int id = GetMediaController()->currentMovieId;
    if (tracks.empty() || MovieIndex_Invalid == id) {
        ui->toolButton_subtitles->setEnabled(false);
        return;
    }
    ui->toolButton_subtitles->setEnabled(true);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const QString current = playlist->GetMovie(id)->subtitleTrackId;
    playlist->UnLock();

    subtitlesActionGroup = new QActionGroup(this);
    subtitlesActionGroup->setExclusive(true);
    for (const SubtitleTranscription& track : tracks) {
        const auto language = TRANSCRIBE_LANGUAGES.find(track.languageCode);
        const QString name =
            language != TRANSCRIBE_LANGUAGES.end() ? language->second : QStringLiteral("Unknown");
        const QString text = SubtitleTranscription::Transcription == track.kind
                                 ? QStringLiteral("Transcription") + " - " + name
                                 : name;
        QAction* action = subtitlesActionGroup->addAction(text);
        action->setCheckable(true);
        action->setData(track.id);
        action->setChecked(track.id == current);
    }
    QAction* off = subtitlesActionGroup->addAction(QStringLiteral("Subtitles Off"));
    off->setData(QString());
    off->setCheckable(false);
    off->setIcon(QIcon(GetGraphicForMode(":/Resources/close.svg")));

    auto* menu = new QMenu;
    menu->setStyleSheet("QMenu::item {     padding: 9px 20px 9px 26px; }QMenu::indicator {     "
                        "left: 11px;     width: 12px;     height: 12px; }QMenu::icon {     left: "
                        "8px;     width: 12px;     height: 12px; }");
    menu->addActions(subtitlesActionGroup->actions());
    connect(subtitlesActionGroup, &QObject::destroyed, menu, [menu] { delete menu; });
    ui->toolButton_subtitles->setMenu(menu);
    connect(subtitlesActionGroup, &QActionGroup::triggered, this,
            &MainWindow::subtitlesActionGroup_triggered);
}

void MainWindow::subtitlesActionGroup_triggered(QAction* action) {
    SetupSubtitles(action->data().toString());
}

void MainWindow::SetupSubtitles(QString const& trackId) {
    const unsigned int id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (MovieIndex_Invalid == id || !playlist->MovieIndexIsValid(id)) {
        return;
    }
    Movie* movie = playlist->GetMovie(id);
    QMenu* menu = ui->toolButton_subtitles->menu();
    if (!trackId.isEmpty()) {
        for (const SubtitleTranscription& track : MireloInstance()->subtitles) {
            if (track.id == trackId) {
                movie->ParseSubtitleString(track.text, trackId, false);
                break;
            }
        }
        if (menu) {
            for (QAction* action : menu->actions()) {
                action->setChecked(action->data().toString() == trackId);
            }
        }
        return;
    }
    movie->subtitleCues.clear();
    movie->subtitleTrackId.clear();
    if (menu) {
        for (QAction* action : menu->actions()) {
            if (action->isCheckable() && action->isChecked()) {
                action->setChecked(false);
            }
        }
    }
}

void MainWindow::SetupPreferredMireloBrowserUI() {
    if (!mireloBrowserDialog) {
        return;
    }
    Sidebar* sidebar = ui->sidebar;
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        // Its own window: the side panel gives the browser up, and the window shows it when
        // the panel did.
        const bool shown = IsSidebarVisible() && sidebar->IsMireloBrowserVisible() &&
                           0 == sidebar->GetSidebarView();
        sidebar->SetMireloBrowserVisible(false);
        if (shown) {
            mireloBrowserDialog->ShowAndUpdate();
        }
        return;
    }
    const bool windowShown = mireloBrowserDialog->isVisible();
    mireloBrowserDialog->close();
    Mirelo* service = MireloInstance();
    sidebar->SetMireloBrowserVisible(service->signedIn || !service->shareToken.empty());
    if (windowShown) {
        ShowSidebar(true);
        sidebar->SetSidebarView(0);
    }
}

QImage MainWindow::CreateCircularInitialsImage(QString& text, int size, QColor background,
                                               QColor textColour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(0, 0, size, size));
    QFont font = painter.font();
    font.setPixelSize(std::max(1, size / 2));
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    painter.end();
    return image;
}
