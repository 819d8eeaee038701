#pragma once

#include "tests/app/playlist/playlisttestsupport.h"

#include "app/playlist/playlistviewhooks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

//! A playlist test whose views start from empty view hooks.
class PlaylistViewTest : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        ResetPlaylistViewHooksForTests();
    }
    void TearDown() override {
        ResetPlaylistViewHooksForTests();
        PlaylistTest::TearDown();
    }

    //! Runs the event loop for `ms` milliseconds.
    static void wait(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    //! Puts this user in a session as a guest who may not control it.
    static void joinAsGuestWithoutControl() {
        // Set before joining: a guest cannot change the permissions.
        GetApplicationState()->SetGuestCanControl(false);
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.inSession = [] { return true; };
        hooks.isSessionHost = [] { return false; };
    }
    static void leaveSession() {
        GetApplicationHooks().inSession = [] { return false; };
    }
};
