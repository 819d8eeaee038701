/*
 * Keeps the undo and redo history of annotations and plays its steps back into the display store.
 * A step waits on one of two stacks: undo takes the last one of its stack, applies it and moves it
 * to the other, and redo does the reverse. Applying a step flips its type, so the same code serves
 * both directions. The tasks hold copies of their own, and the live entries are found by the id in
 * the copy, never by pointer.
 */
#include "app/annotations/undoredomanager.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/media/mediacontroller.h"
#include "app/reviewsync/reviziz.h"

UndoRedoManager* UndoRedoManager::instance = nullptr;

UndoRedoTask::~UndoRedoTask() {
    for (DisplayStoreEntryBase* copy : entries) {
        delete copy;
    }
}

UndoRedoManager::~UndoRedoManager() {
    clear();
}

void UndoRedoManager::addTask(int type, std::vector<DisplayStoreEntryBase*>& list) {
    auto* task = new UndoRedoTask;
    task->type = type;
    DisplayStore* store = GetDisplayStore();
    for (DisplayStoreEntryBase* entry : list) {
        // A null copy is skipped, so a step can hold fewer entries than the list it was given.
        if (DisplayStoreEntryBase* copy = store->CopyDisplayObject(entry)) {
            task->entries.push_back(copy);
        }
    }
    undoStack.push_back(task);
}

void UndoRedoManager::updateTask(DisplayStoreEntryBase* entry) {
    if (!entry) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    for (auto* stack : {&undoStack, &redoStack}) {
        for (UndoRedoTask* task : *stack) {
            if (task->entries.size() == 1 && task->entries[0]->id == entry->id) {
                // The new copy is made before the old one is deleted, so a null result leaves the
                // step as it was.
                DisplayStoreEntryBase* fresh = store->CopyDisplayObject(entry);
                if (fresh) {
                    delete task->entries[0];
                    task->entries[0] = fresh;
                }
            }
        }
    }
}

void UndoRedoManager::apply(UndoRedoTask* task) {
    if (task->type != 0) {
        performRemoveTask(task->entries);
    } else {
        performAddTask(task->entries);
    }
    // The step now stands for its opposite: an addition (1) that undo has just removed becomes 0,
    // so redo adds it back and sets it to 1 again.
    task->type = task->type == 0 ? 1 : 0;
}

void UndoRedoManager::afterStep() {
    DisplayStore* store = GetDisplayStore();
    store->ClearCachedPaths();
    store->changed = true;
    store->ClearAllActiveEntries();
    annotationview::ClearActiveDisplayEntryId();
}

void UndoRedoManager::undo() {
    if (!undoStack.empty()) {
        UndoRedoTask* task = undoStack.back();
        undoStack.pop_back();
        apply(task);
        redoStack.push_back(task);
    }
    afterStep();
}

void UndoRedoManager::redo() {
    if (!redoStack.empty()) {
        UndoRedoTask* task = redoStack.back();
        redoStack.pop_back();
        apply(task);
        undoStack.push_back(task);
    }
    afterStep();
}

// Runs while applyCopies still holds the store's lock. It gets the movie and frame the copies were
// compared with, so the thumbnail is stored for that same frame.
void UndoRedoManager::refreshShownFrame(bool touched, unsigned int movieId, int frame) {
    if (touched) {
        // A frame the viewer cannot render keeps the note's thumbnail it had.
        QImage image = annotationview::SaveCurrentFrameForNoteThumbnail(movieId, frame);
        if (!image.isNull()) {
            GetDisplayStore()->SetImageForNote(movieId, frame, image);
        }
    }
    annotationview::RefreshNotesViews();
}

void UndoRedoManager::applyCopies(std::vector<DisplayStoreEntryBase*>& copies, bool add) {
    const unsigned int shownMovie = GetMediaController()->currentMovieId;
    const int shownFrame = annotationview::CurrentFrame();
    DisplayStore* store = GetDisplayStore();
    // One step is one change: no draw or query sees half of it.
    store->Lock();
    Reviziz* review = GetReviziz();
    bool touched = false;
    for (DisplayStoreEntryBase* copy : copies) {
        touched = touched || (copy->movieId == shownMovie && copy->frameNumber == shownFrame);
        if (!add) {
            if (review->connected) {
                review->SendClearAnnotation(copy);
            }
            // The id of the copy leads to the live entry, so copies must keep the id of what they
            // were made from.
            store->RemoveDisplayEntry(copy->id);
            continue;
        }
        // The task keeps its own copies, so the step can be applied again and again.
        if (DisplayStoreEntryBase* fresh = store->CopyDisplayObject(copy)) {
            store->AddDisplayEntry(fresh, true);
            if (review->connected) {
                review->SendDisplayEntry(copy, true);
            }
        }
    }
    refreshShownFrame(touched, shownMovie, shownFrame);
    store->UnLock();
}

void UndoRedoManager::performRemoveTask(std::vector<DisplayStoreEntryBase*>& copies) {
    applyCopies(copies, false);
}

void UndoRedoManager::performAddTask(std::vector<DisplayStoreEntryBase*>& copies) {
    applyCopies(copies, true);
}

void UndoRedoManager::clear() {
    for (auto* stack : {&redoStack, &undoStack}) {
        for (UndoRedoTask* task : *stack) {
            // Deleting a task frees its copies too; the stack is then emptied so that no dead
            // pointers stay in it.
            delete task;
        }
        stack->clear();
    }
}

UndoRedoManager* GetUndoRedoManager() {
    if (!UndoRedoManager::instance) {
        UndoRedoManager::instance = new UndoRedoManager();
    }
    return UndoRedoManager::instance;
}

void ResetUndoRedoManagerForTests() {
    delete UndoRedoManager::instance;
    UndoRedoManager::instance = nullptr;
}
