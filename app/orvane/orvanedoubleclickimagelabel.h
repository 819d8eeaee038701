#pragma once

#include <QLabel>
#include <QString>

//! An image label that opens its full image in the frame viewer on a double click; the caller
//! sets its size and pixmap.
class OrvaneDoubleClickImageLabel : public QLabel {
    Q_OBJECT

public:
    OrvaneDoubleClickImageLabel(QWidget* parent, QString imagePath, int frameNumber);

    //! Path or address of the full image.
    QString imagePath;
    //! Shown in the viewer's title as "Frame N" (1-based); -1 for none.
    int frameNumber = -1;

    //! The viewer's title: empty for frame -1, else "Frame " and the 1-based frame.
    QString viewerTitle() const;

public slots:
    void mouseDoubleClickEvent(QMouseEvent* ev) override;
};
