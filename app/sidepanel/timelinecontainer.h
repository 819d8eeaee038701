#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

class DisplayStoreEntryNote;

//! One comment marker of the strip: its frame and where it was painted.
struct TimelineContainerFrameTag {
    int frame = 0;
    QRect rect;
};

//! The widget around the strip's slider: one marker per commented frame below the slider, the
//! in and out handles above it; clicks on markers jump to their comment, handle drags set the
//! range, clicks in the margins seek.
class TimelineContainer : public QWidget {
    Q_OBJECT

public:
    explicit TimelineContainer(QWidget* parent = nullptr);

    bool mulitpleNotesForFrame(std::vector<DisplayStoreEntryNote*> notes, int frame);

    QImage currentFrameDot;
    QImage inHandleImage;
    QImage outHandleImage;
    QRect inHandleRect;
    QRect outHandleRect;
    bool inHandleDragging = false;
    bool outHandleDragging = false;
    std::vector<TimelineContainerFrameTag> frameTags;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    //! The width the slider paints in: the container's less its two 8-pixel margins.
    int barWidth() const;
    //! The strip's slider: the scrub entry.
    void scrubTo(int frame);
    //! A seek from the margins or a drag off the handles: the frame under the pointer.
    int frameUnder(int x) const;
};
