#pragma once

#include <QMainWindow>

//! The main window. For now the least the start-up relies on: the window itself, the URL
//! hand-over and the command-line run from the event loop, and the clean-up of the run's
//! temporary folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;
};

MainWindow* getMainWindow();
