#pragma once

#include "app/mirelo/mirelo.h"

#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class Ui_MireloListCell;

//! One row of the browser panel's asset table: an asset (thumbnail, title, the eye on the
//! media shown now, a sub-clip's range as timecodes, the storage of the file to load with a
//! menu of the others) or a sub-collection. A double click adds the asset, or opens the
//! collection. The panel reuses the cell for the record that later lands in its row.
class MireloListCell : public QWidget {
    Q_OBJECT

public:
    MireloListCell(QWidget* parent, MireloAsset& asset);
    ~MireloListCell() override;

    void updateCellForNewAsset(MireloAsset& record);
    void updateUI();
    void updateThumbnail();
    void setAddToSessionButtonEnabled(bool enabled) { addToSessionEnabled = enabled; }
    void onAddToSession();
    void showStorageMenu(QPushButton* button);
    void freeStoragMenu();
    void setStorageButtonIcon(MireloStorage* storage);
    void enableStorageButton(QPushButton* button);
    void hideStorageButtons();

    //! "HH:MM:SS:FF" at the rate rounded to whole frames; an empty text below 1 frame a second.
    static QString framesToTimeCode(int frames, float rate);
    //! The frames of "HH:MM:SS:FF" (a part that is not a number counts 0); 0 for any other
    //! form.
    static int timecodeToFrames(QString& timecode, float rate);

    Ui_MireloListCell* ui = nullptr;
    QMenu* storageMenu = nullptr;
    MireloAsset asset;
    int chosenFileIndex = -1;
    bool addToSessionEnabled = true;

public slots:
    void onChangeStorage(QAction* action);
    void on_pushButton_storageIcon_clicked();
    void on_pushButton_storageName_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
