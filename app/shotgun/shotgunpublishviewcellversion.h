#pragma once

// The left cell of a publish row: the item's thumbnail and name and, for a Flow version, the
// status it is published with and whether its note is new or merged into an existing note.

#include <QMenu>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QPushButton;

class ShotgunPublishViewCellVersion : public QWidget {
    Q_OBJECT

public:
    ShotgunPublishViewCellVersion(QWidget* parent, QImage& thumbnail, QString& name,
                                  bool isSequence, int versionId, int mergeNoteId);

    //! Whether the version's status name was known when the cell was built (sequences: true).
    bool HasVersionStatus();
    void UpdatePublishWithNoteButtonText();
    void UpdatePublishStatusMenu();

    QLabel* label_Thumbail = nullptr;
    ElidedLabel* label_Name = nullptr;
    QPushButton* pushButton_status = nullptr;
    QLabel* label_mergeNote = nullptr;
    QPushButton* pushButton_mergeNote = nullptr;
    QMenu statusMenu;
    QMenu mergeMenu;
    int versionId = -1;
    int mergeNoteId = -1;
    bool isSequence = false;

public slots:
    void onPublishStatusMenu(QAction* action);
    void onPublishMergeMenu(QAction* action);

private slots:
    void on_pushButton_status_clicked();
    void on_pushButton_mergeNote_clicked();
};
