#pragma once

#include <QLabel>
#include <QString>

//! A thumbnail label that opens its full-size frame: a left click runs a `ShowFrameDialog` for
//! the stored picture path (a web address or a local file), titled "Frame " and the frame
//! number counted from 1 (no title for frame -1). Without a path a click does nothing.
class ClickableImage : public QLabel {
    Q_OBJECT

public:
    explicit ClickableImage(QWidget* parent = nullptr);

    //! The picture and frame a click opens.
    void setFullSizePathAndFrameNum(QString& path, int frame);
    const QString& fullSizePath() const { return _path; }
    int frameNumber() const { return _frame; }

    //! The title of the frame window: empty for frame -1.
    static QString FrameTitle(int frame);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _path;
    int _frame = -1;
};
