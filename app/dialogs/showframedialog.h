#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QTimer;

//! A modal frame viewer on black: one picture fitted into the window, whose title is given.
//! A web address (http or https) is asked from the thumbnail cache at the front of its queue;
//! until the picture has arrived the window shows the panorama placeholder and asks the cache
//! again every 2000 ms (and at once when its download ends); a download that fails shows "Could
//! not load the frame" in its place and the asking ends. Any other text is read at once as a local
//! picture file. The second form shows a picture the caller holds. Callers run it with exec() and
//! destroy it afterwards.
class ShowFrameDialog : public QDialog {
    Q_OBJECT

public:
    ShowFrameDialog(QWidget* parent, QString& url, QString& title);
    ShowFrameDialog(QWidget* parent, QImage& image, QString& title);

    //! The picture shown; null while the placeholder is up.
    const QImage& image() const { return _image; }
    //! Whether the cache is still being asked.
    bool waitingForImage() const;
    //! Whether the picture could not be had.
    bool failed() const { return _failed; }
    static QString failureText();

    static const char* placeholderPath() { return ":/Resources/ovr/panorama.svg"; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(const QString& title);
    void askCache();
    void showImage();

    QLabel* _picture = nullptr;
    QTimer* _retry = nullptr;
    QString _url;
    QImage _image;
    bool _failed = false;
};
