#pragma once

#include <QMainWindow>

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <optional>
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

    //! Returns at once; 25 ms later asks for the password of the current item's PDF (pre-filled
    //! with the stored one, which is then known to be wrong), stores the answer in the item and
    //! loads the item again.
    void OnPasswordProtectedPDF();
    //! Loads the HTML file into the hidden web page and prints it to the PDF path (portrait A4,
    //! margins of 15 points) once loaded; returns before the PDF exists. `done` learns whether
    //! the PDF was written.
    void PrintHtmlToPdf(QString& pdfPath, QString& htmlPath,
                        std::function<void(bool written)> done = {});

    //! Marks the window for a frame update.
    void updateForNewFrame();

    //! Test only: answers the password prompt instead of the dialog (no answer: cancelled).
    static std::function<std::optional<QString>(const QString& title, const QString& label,
                                                const QString& text)>
        passwordPromptForTests;

    //! Set at the start of the close handling; pictures finished by worker threads are dropped
    //! from then on.
    bool closing = false;

    // Closing and shutdown (mainwindowclose.cpp; the session stand-ins in
    // mainwindowsession.cpp).
    //! -666 asks `main` to start the program again once the event loop has ended; 0 otherwise.
    int restartCode = 0;
    //! Set by shutDownWithoutConformation: the close asks nothing and stops nothing.
    bool closeWithoutConfirmation = false;
    //! Set for good by the close: the periodic refresh does nothing from then on.
    bool uiRefreshStopped = false;
    //! The periodic refresh's timer; 0 while none runs.
    int refreshTimerId = 0;
    //! Closes the window at once without any question.
    void shutDownWithoutConformation();
    //! Ends the review sync and closes every other window of the program.
    void CloseAllWindows();
    //! The restart the preferences dialog asks for: closes the window with the restart code
    //! set, asking first about unsaved work; a cancelled close cancels the restart.
    void RestartApplication();
    //! True at once outside a sync session; else asks whether to leave (or, for the host, close)
    //! the session and does it; false when the user cancelled.
    bool LeaveSyncSessionWithConfirmation();
    //! The object names of the windows CloseAllWindows closes, in its order.
    static const std::vector<QString>& windowsClosedAtClose();
    //! The object names of the dialogs the destructor deletes, in its order.
    static const std::vector<QString>& dialogsDeletedAtEnd();

public slots:
    void on_actionQuit_triggered();
    //! Saves the session to its file, asking for a file name the first time.
    void on_actionSave_Session_triggered();

protected:
    //! The close sequence: the questions that may cancel it, then everything that could still
    //! call back into the window is stopped and every other window closed.
    void closeEvent(QCloseEvent* event) override;

private:
    //! Forgets the window in the services that reach it (mainwindow.cpp); the destructor's
    //! last step.
    void ReleaseWindowLinks();

    void _askPdfPassword();
    void pdfLoadFinished(bool ok);

    class QWebEnginePage* _pdfPage = nullptr;
    QString _pdfPath;
    std::function<void(bool)> _pdfDone;
};

//! The main window: the top-level widget named "MainWindow", found on first use and cached
//! until that window is destroyed; null while there is none.
MainWindow* getMainWindow();
