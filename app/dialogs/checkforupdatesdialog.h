#pragma once

#include <QDialog>

class QLabel;

//! The update check: runs the application's check against the download server and shows the
//! version running, the newest one published and what that means.
class CheckForUpdatesDialog : public QDialog {
    Q_OBJECT

public:
    explicit CheckForUpdatesDialog(QWidget* parent = nullptr);
    ~CheckForUpdatesDialog() override;

    //! Starts the check; the answer fills the dialog when it comes.
    void checkForUpdates();
    //! Shows an answer of the server.
    void showAnswer(bool answered, const QString& newest, const QString& minimum);

    QLabel* currentLabel() const { return current; }
    QLabel* newestLabel() const { return newest; }
    QLabel* statusLabel() const { return status; }

private:
    QLabel* current = nullptr;
    QLabel* newest = nullptr;
    QLabel* status = nullptr;
};
