#pragma once

#include <QMainWindow>

#include <memory>

class Ui_MainWindow;

//! The main window. Built so far: the form with its widget tree, menus and actions, the URL
//! hand-over and the command-line run from the event loop, and the clean-up of the run's
//! temporary folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    //! The form: every action, menu and widget under its object name.
    std::unique_ptr<Ui_MainWindow> ui;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
