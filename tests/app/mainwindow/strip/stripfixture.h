/*
 * Sets up the engine, OpenGL and the shared controllers that a MainWindow with a timeline strip
 * relies on, and takes them down again. Setup goes from a clean set of singletons to the context,
 * its OpenGL and widget support, and then the controller that passes the context on; a test makes
 * its window after that. Teardown runs the other way, so the window goes before the controllers
 * and the context.
 */
#pragma once

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "tests/support/TestSupport.h"
#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/session/vexa.h"
#include "app/viewer/viewerlinks.h"

#include <engine/core/Context.h>
#include <engine/gl/GLFWSystem.h>
#include <engine/gl/Init.h>
#include <engine/qtwidget/Init.h>

#include <gtest/gtest.h>

#include <memory>

//! A main window built with an engine context, so that its timeline strip exists. Needs a
//! display with OpenGL (Xvfb).
class StripWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty()) {
            MIRELO_SKIP_MISSING() << "The timeline strip needs a display (Xvfb) for OpenGL";
        }
        resetAll();
        context = vl::system::Context::create();
        vl::gl::init(context);
        // DISPLAY may be set and still not lead to a usable display, so the windowing system is
        // asked as well.
        auto glfw = context->getSystem<vl::gl::GLFWSystem>();
        if (!glfw || !glfw->isInitialized()) {
            MIRELO_SKIP_MISSING() << "No display can be opened for OpenGL";
        }
        vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
        GetVlrController()->SetContext(context);
        // The window starts analytics and the update check: both go to a closed local port.
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
    }

    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there may be no controller, window or
        // context; hence this check, and resets that accept null pointers.
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        window.reset();
        resetAll();
        context.reset();
    }

    static void resetAll() {
        ResetMediaControllerHooksForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetVlrControllerForTests();
        ResetVexaForTests();
        ResetDisplayStoreForTests();
        ResetApplicationHooksForTests();
        ResetViewerLinksForTests();
        ResetPlaylistHooksForTests();
        ResetApplicationStateForTests();
    }

    // Left to the test, so that state such as the playback rate can be set before construction.
    void makeWindow() { window = std::make_unique<MainWindow>(); }

    // Declared before the window: members are destroyed in reverse order, so the context outlives
    // it.
    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<MainWindow> window;
};
