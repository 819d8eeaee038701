#pragma once

#include "tests/app/playlist/playlisttestsupport.h"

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

    //! Calls `seen` whenever a refresh puts a new thumbnail cell into the table's first row
    //! (every full or contents refresh of a table does).
    static void onFirstRowRefresh(QTableWidget* table, std::function<void()> seen) {
        QObject::connect(table->model(), &QAbstractItemModel::dataChanged, table,
                         [seen = std::move(seen)](const QModelIndex& topLeft, const QModelIndex&) {
                             if (0 == topLeft.row() && 0 == topLeft.column()) {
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
