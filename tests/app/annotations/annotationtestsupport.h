#pragma once

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"

#include <gtest/gtest.h>

#include <string>

//! Every annotation test starts from a fresh store, history and hooks. Points map onto a
//! 1000 by 1000 image at the origin, and a tool width is that many pixels (the target's
//! diagonal is 985).
class AnnotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        AnnotationHooks* hooks = GetAnnotationHooks();
        hooks->movieRect = QRectF(0.0, 0.0, 1000.0, 1000.0);
        hooks->targetSize = QSizeF(985.0, 0.0);
    }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ResetViewControllerForTests();
        ResetCompareControllerForTests();
        ResetDisplayStoreForTests();
        ResetUndoRedoManagerForTests();
        ResetAnnotationHooksForTests();
        ResetRevizizForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetApplicationStateForTests();
    }

    //! The viewer, drawing onto a target of the fixture's image size as it does for a saved
    //! frame, so that points still map onto `movieRect` (pen widths then follow its diagonal).
    static ViewController* viewer() {
        ViewController* view = GetViewController();
        const QRectF rect = GetAnnotationHooks()->movieRect;
        view->explicitSizeMode = true;
        view->explicitWidth = static_cast<int>(rect.width());
        view->explicitHeight = static_cast<int>(rect.height());
        return view;
    }

    //! A square from (x1, y1) to (x2, y2) of the item and frame.
    static DisplayStoreEntrySquare* square(const std::string& id, float x1, float y1, float x2,
                                           float y2, unsigned int movie = 1, int frame = 10) {
        auto* entry = new DisplayStoreEntrySquare;
        entry->id = id;
        entry->movieId = movie;
        entry->frameNumber = frame;
        entry->lineWidth = 4;
        entry->r = 255;
        LinePoint a{1.0F, x1, y1};
        LinePoint b{1.0F, x2, y2};
        entry->setP1(a);
        entry->setP2(b);
        return entry;
    }

    static DisplayStore* store() { return GetDisplayStore(); }
};
