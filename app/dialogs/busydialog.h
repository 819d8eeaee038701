#pragma once

#include <QDialog>
#include <QString>

class ElidedLabel;
class QProgressBar;

//! The busy dialog shown over the main window while a long command runs: 320 x 68, the busy
//! text elided to its width and a progress bar with no end. Only `Close()` closes it: the
//! window's close button and Escape are refused.
class BusyDialog : public QDialog {
    Q_OBJECT

public:
    explicit BusyDialog(QWidget* parent = nullptr);

    //! Sets the busy text; when not yet visible raises the dialog and runs it modally
    //! (`blocking`) or shows it application-modal.
    void Show(QString& text, bool blocking);
    //! Marks the dialog closed and closes it.
    void Close();

    QString GetText() const;
    QString text() const { return GetText(); }
    bool closed = true;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ElidedLabel* _label = nullptr;
    QProgressBar* _progress = nullptr;
};
