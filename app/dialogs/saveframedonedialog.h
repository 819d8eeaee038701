#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

//! The modal box that reports a finished save: kind 0 one saved frame, kind 1 several, any other
//! kind an exported PDF. It shows the save-frame folder and opens it on "Open Folder".
class SaveFrameDoneDialog : public QDialog {
    Q_OBJECT

public:
    SaveFrameDoneDialog(QWidget* parent, int kind);

    //! The folder shown, absolute.
    QString folder() const { return folderPath; }

private slots:
    void on_pushButton_openFolder_clicked();

private:
    QString folderPath;
};
