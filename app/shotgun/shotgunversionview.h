#pragma once

// The Flow browser's view of one version: its picture, name, creation, creator, status and
// description, its notes with their authors and frames, and "Add To Session".

#include "app/shotgun/shotgunpreviewnote.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

class ElidedLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

class ShotgunVersionView : public QWidget {
    Q_OBJECT

public:
    explicit ShotgunVersionView(QWidget* parent = nullptr);

    //! Rebuilds everything from the client's record of the browser's active version.
    void updateUserInterface();
    //! One refresh a second later, however often it is asked for meanwhile.
    void updateThumbnails();
    void showMessage(const QString& text, bool isError);

    QPushButton* backButton = nullptr;
    QPushButton* optionsButton = nullptr;
    QLabel* thumbnailLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QPushButton* addToSessionButton = nullptr;
    QLabel* userImageLabel = nullptr;
    QLabel* createdDateLabel = nullptr;
    QLabel* createdByLabel = nullptr;
    QLabel* versionStatusLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QTableWidget* notesTableWidget = nullptr;
    QLabel* statusLabel = nullptr;
    bool refreshPending = false;
    //! Refreshes made, for tests.
    int refreshes = 0;

private slots:
    void on_backButton_clicked();
    void on_addToSessionButton_clicked();
    void on_optionsButton_clicked();
};

//! A note of a version: its text and its attachments in rows of three, each with its frame as
//! tool tip, and (in the publish dialog) the edit, revert and link-users buttons.
class ShotgunVersionViewCellNote : public QWidget {
    Q_OBJECT

public:
    //! `context` 0 is the browser's version view, any other the publish dialog.
    ShotgunVersionViewCellNote(QWidget* parent, ShotgunNote& record, bool doubleClick,
                               int minimumCellHeight, int context);
    void updateUI();
    void ShowEditRevertButtons(bool visible);

    QLabel* noteLabel = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QPushButton* pushButton_linkUsers = nullptr;
    QPushButton* pushButtonRevert = nullptr;
    QPushButton* pushButtonEdit = nullptr;
    bool doubleClickEnabled = false;
    ShotgunNote note;
    int attachmentBlockHeight = 0;
    int resizeDepth = 0;
    int minimumHeight = 0;
    int context = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_pushButtonEdit_clicked();
    void on_pushButtonRevert_clicked();
    void on_pushButton_linkUsers_clicked();
};

//! The author of a note: picture, name and the note's date.
class ShotgunVersionViewCellUser : public QWidget {
    Q_OBJECT

public:
    ShotgunVersionViewCellUser(QWidget* parent, ShotgunNote& record);
    void updateThumbnails();

    QLabel* userImageLabel = nullptr;
    ElidedLabel* nameLabel = nullptr;
    QLabel* dateLabel = nullptr;
    ShotgunNote note;
};

//! An attachment's thumbnail whose double click shows the full image in the frame viewer.
class ShotgunDoubleClickImageLabel : public QLabel {
    Q_OBJECT

public:
    ShotgunDoubleClickImageLabel(QWidget* parent, QString& fullImagePath, int frameNumber);
    ShotgunDoubleClickImageLabel(QWidget* parent, QImage& fullImage, int frameNumber);

    QImage image;
    QString path;
    int frame = -1;

public slots:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
