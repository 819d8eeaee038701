#pragma once

#include <vector>

class DisplayStoreEntryBase;

//! One step of the annotation history: deep copies of the entries that were added (type 1,
//! undo removes them) or removed (type 0, undo adds them back). The task owns its copies.
class UndoRedoTask {
public:
    ~UndoRedoTask();

    int type = 1;
    std::vector<DisplayStoreEntryBase*> entries;
};

//! The history of annotation additions and removals behind Undo and Redo.
class UndoRedoManager {
public:
    UndoRedoManager() = default;
    ~UndoRedoManager();
    UndoRedoManager(const UndoRedoManager&) = delete;
    UndoRedoManager& operator=(const UndoRedoManager&) = delete;

    //! Records one step with copies of the entries (selections and placeholders give none).
    void addTask(int type, std::vector<DisplayStoreEntryBase*>& entries);
    //! Refreshes the recorded copy of an entry edited in place, in single-entry steps.
    void updateTask(DisplayStoreEntryBase* entry);
    void undo();
    void redo();
    void performAddTask(std::vector<DisplayStoreEntryBase*>& copies);
    void performRemoveTask(std::vector<DisplayStoreEntryBase*>& copies);
    //! Forgets the whole history.
    void clear();

    //! The last element is the next step to undo.
    std::vector<UndoRedoTask*> undoStack;
    //! The last element is the next step to redo.
    std::vector<UndoRedoTask*> redoStack;

    static UndoRedoManager* instance;

private:
    void apply(UndoRedoTask* task);
    //! Removes the entries of the copies from the store, or adds fresh copies of them.
    void applyCopies(std::vector<DisplayStoreEntryBase*>& copies, bool add);
    void afterStep();
    //! Renders the note thumbnail of the shown frame when a copy was on it, and refreshes the
    //! comments views.
    void refreshShownFrame(bool touched, unsigned int movieId, int frame);
};

//! The annotation history, created on first use on the GUI thread.
UndoRedoManager* GetUndoRedoManager();

//! Test only: deletes the history, so the next GetUndoRedoManager() makes a new one.
void ResetUndoRedoManagerForTests();
