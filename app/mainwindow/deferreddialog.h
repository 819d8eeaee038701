#pragma once

class MainWindow;

//! Makes the dialogs the window makes after its first frame, unless they are being made.
void makeDeferredDialogs(MainWindow* window);
//! The same for the program's main window, when there is one: for code outside the window that
//! shows one of those dialogs through a lookup of its own.
void makeDeferredDialogs();

//! A dialog member of the main window that is made after the window's first frame is shown
//! (`MainWindow::MakeDeferredDialogs`). Reading it makes the deferred dialogs first when they are
//! not made yet, so every use, wherever it comes from, finds the dialog as if it had been made
//! with the window; `made()` reads it without making anything (null until it is made).
template <typename T>
class DeferredDialog {
public:
    explicit DeferredDialog(MainWindow* window)
        : _window(window) {}
    DeferredDialog(const DeferredDialog&) = delete;
    DeferredDialog& operator=(const DeferredDialog&) = delete;

    DeferredDialog& operator=(T* dialog) {
        _dialog = dialog;
        return *this;
    }
    T* get() const {
        if (!_dialog) {
            makeDeferredDialogs(_window);
        }
        return _dialog;
    }
    T* made() const { return _dialog; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    MainWindow* _window;
    T* _dialog = nullptr;
};
