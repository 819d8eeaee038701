#pragma once

// The Flow note editor: the text of a note about to be published and its frames as chips,
// each with a close button that drops the frame; Save hands the edit to the publish dialog.

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>
#include <QLabel>

class QLayout;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

class ShotgunEditNoteDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunEditNoteDialog(QWidget* parent = nullptr);

    //! Edits a copy of the note, modally; the caller's note is never changed.
    void show(ShotgunNote& record);
    using QDialog::show;
    //! Empties a layout, its inner layouts too; deletes their widgets when asked.
    void clearLayout(QLayout* layout, bool deleteWidgets);
    //! Drops the frame at that position, keeping the typed text.
    void removeImageIndex(int index);

    QTextEdit* textEdit_Note = nullptr;
    QScrollArea* scrollArea = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QPushButton* pushButtonSave = nullptr;
    ShotgunNote note;

signals:
    void updateUINow();

public slots:
    void updateUI();

private slots:
    void on_pushButtonSave_clicked();
};

//! A frame chip: its thumbnail with a close button at the top left; a double click shows the
//! frame full size.
class LablelWithButton : public QLabel {
    Q_OBJECT

public:
    LablelWithButton(QWidget* parent, QString url, int frame);

    //! Position in the edited note's attachments.
    int index = 0;
    QString url;
    int frame = -1;
    QPushButton* button = nullptr;

public slots:
    void buttonClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
