#pragma once

#include <QMainWindow>

#include <QString>

#include <memory>
#include <string>
#include <vector>

class Ui_MainWindow;

//! One action of the menus that the refresh enables and disables: by whether the user may
//! control playback and whether a media item is current (both when both are set, neither:
//! always enabled).
struct ActionContext {
    QString actionName;
    bool needsControl = false;
    bool needsMedia = false;
};

//! The main window. Built so far: the form with its widget tree, menus and actions, the URL
//! hand-over and the command-line run from the event loop, and the clean-up of the run's
//! temporary folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    //! Replaces the action-context list with its fixed records (70, in the menu refresh's order).
    void BuildActionContextList();

    //! The form: every action, menu and widget under its object name.
    std::unique_ptr<Ui_MainWindow> ui;
    //! Empty until the first menu refresh builds it.
    std::vector<ActionContext> actionContextList;

    //! Writes a message to the engine log through the engine context, under the prefix
    //! "Mirelo Player". It needs no window, so back ends log the same way before the window
    //! exists and in tests.
    static void vlrLogMessage(std::string message);
    // What the viewer calls, doing the least until the window is built.
    //! Which page the viewer stack shows: 1 the viewer.
    int getRenderTarget() const { return 1; }
    //! Refreshes the window after the frame on screen changed.
    void updateForNewFrame() {}
    //! Marks the window as closing without its confirmation questions.
    void shutDownWithoutConformation() { closingWithoutConfirmation = true; }
    bool closingWithoutConfirmation = false;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
