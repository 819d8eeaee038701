#pragma once

#include "tests/app/annotations/commenttestsupport.h"

#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlisttable.h"
#include "app/sidepanel/sidebar.h"

#include "ui_sidebar.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

//! Receives the URLs the panel asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

//! A shown side panel with the playlist panel that fills its table, on fresh singletons.
//! Messages are recorded in `shown` ("title / text"); questions in `asked`, answered from
//! `answers` (CommentTest).
class SidebarTest : public CommentTest {
protected:
    void SetUp() override {
        CommentTest::SetUp();
        ResetPlaylistHooksForTests();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            shown << title + " / " + text;
        };
        panel = std::make_unique<Sidebar>();
        playlistPanel = std::make_unique<PlayListDialog>();
        panel->resize(700, 800);
        panel->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        playlistPanel.reset();
        panel.reset();
        ResetPlaylistHooksForTests();
        CommentTest::TearDown();
    }

    Ui_Sidebar* form() const { return panel->ui; }

    //! Fills the panel's playlist table from the playlist.
    void fillTable() { playlistPanel->updateSidebarPlaylistTable(); }

    //! Selects these rows of the panel's playlist table, and only them.
    void selectRows(const std::vector<int>& rows) {
        PlaylistTable* table = panel->GetPlaylistTable();
        QItemSelectionModel* selection = table->selectionModel();
        selection->clearSelection();
        for (int row : rows) {
            selection->select(table->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    std::unique_ptr<Sidebar> panel;
    std::unique_ptr<PlayListDialog> playlistPanel;
    QStringList shown;
};
