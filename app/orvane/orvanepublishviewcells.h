#pragma once

// The cells of the publish dialog's table: the version (thumbnail, name, status menu) on the
// first row of each item, and every note with its frames and its edit menu.

#include "app/orvane/orvanerecords.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QPaintEvent;
class QResizeEvent;
class Ui_OrvanePublishViewCellNote;
class Ui_OrvanePublishViewCellVersion;

class OrvanePublishViewCellNote : public QWidget {
    Q_OBJECT

public:
    //! `frameNumber` is the note's frame, -1 for a note on the whole item.
    OrvanePublishViewCellNote(QWidget* parent, OrvaneNote& note, int frameNumber,
                              bool drawSeparator);
    ~OrvanePublishViewCellNote() override;

    Ui_OrvanePublishViewCellNote* ui = nullptr;
    //! Height kept below the text for the rows of frames: 64 x (1 + rows) + 10.
    int imageAreaHeight = 0;
    OrvaneNote note;
    QMenu* editMenu = nullptr;
    bool drawSeparator = false;
    int resizeDepth = 0;

    //! Fills the text and the frames.
    void updateUI();

public slots:
    void on_pushButtonEdit_clicked();
    void onMenu(QAction* action);
    void paintEvent(QPaintEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void deleteMenu();
};

class OrvanePublishViewCellVersion : public QWidget {
    Q_OBJECT

public:
    OrvanePublishViewCellVersion(QWidget* parent, QImage& thumbnail, QString& name,
                                 QString& statusText, QString& assetVersionId, QString& projectId,
                                 bool drawSeparator);
    ~OrvanePublishViewCellVersion() override;

    Ui_OrvanePublishViewCellVersion* ui = nullptr;
    bool drawSeparator = false;
    QString assetVersionId;
    QString projectId;
    QMenu* statusMenu = nullptr;

public slots:
    void paintEvent(QPaintEvent* event) override;
    void on_pushButtonStatus_clicked();
    void onStatusChanged(QAction* action);

private:
    void deleteMenu();
};
