#pragma once

#include "tests/app/playlist/playlisttestsupport.h"

#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"

#include "app/core/servicehooks.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTableWidget>
#include <QTimer>

#include <functional>

//! A playlist test of the views.
class PlaylistViewTest : public PlaylistTest {
protected:
    void TearDown() override {
        GetServiceHooks().messageBoxWithCheckBox = nullptr;
        PlaylistTest::TearDown();
    }

    //! Runs the event loop for `ms` milliseconds.
    static void wait(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    //! Calls `seen` whenever a full or contents refresh of the panel's own table ends.
    static void onTableRefresh(PlayListDialog& panel, std::function<void()> seen) {
        QObject::connect(&panel, &PlayListDialog::tableRefreshed, &panel,
                         [&panel, seen = std::move(seen)](QTableWidget* table) {
                             if (table == panel.getPlayListTable()) {
                                 seen();
                             }
                         });
    }

    //! Puts this user in a session as a guest who may not control it.
    static void joinAsGuestWithoutControl() {
        // Set before joining: a guest cannot change the permissions.
        GetApplicationState()->SetGuestCanControl(false);
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.inSession = [] { return true; };
        hooks.isSessionHost = [] { return false; };
        // The box that tells such a guest of the refused control is answered at once.
        GetServiceHooks().messageBoxWithCheckBox = [](const QString&, const QString&,
                                                      const QString&, bool) { return false; };
    }
    static void leaveSession() {
        GetApplicationHooks().inSession = [] { return false; };
    }
};
