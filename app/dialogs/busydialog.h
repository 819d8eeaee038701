#pragma once

#include <QDialog>
#include <QString>

class QLabel;

//! The busy dialog shown over the main window while a long command runs. Until the common
//! dialogs are built: a dialog titled "Busy" with one line of text.
class BusyDialog : public QDialog {
    Q_OBJECT

public:
    explicit BusyDialog(QWidget* parent = nullptr);

    //! Sets the busy text; when not yet visible raises the dialog and runs it modally
    //! (`blocking`) or shows it application-modal.
    void Show(QString& text, bool blocking);
    //! Marks the dialog closed and closes it.
    void Close();

    QString text() const;
    bool closed = true;

private:
    QLabel* _label = nullptr;
};
