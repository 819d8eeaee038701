#pragma once

#include "app/media/mediabase.h"
#include "app/media/pdfium.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class QBuffer;
class QPdfDocument;

//! PDF media: a document shown as a still "movie" whose frames are its pages. Two renderers:
//! Qt's PDF module (setting "useQtPDFRenderer", the default) and the PDFium interface of
//! pdfium.h. The renderer that opened a document draws and closes it, whatever the setting
//! says later. Encrypted items are decrypted whole into memory, released on close. GUI thread
//! only.
class MediaPDF : public MediaBase {
public:
    MediaPDF();
    ~MediaPDF() override;

    static bool PDFInitOnce;

    //! The largest page picture made, in pixels a side and in all: a page whose own point size
    //! is larger is refused, and a larger zoom is lowered to fit.
    static constexpr double MaxRenderSide = 16384.0;
    static constexpr double MaxRenderPixels = 64.0 * 1024.0 * 1024.0;

    std::string Media_GetType() override;
    std::string Media_OpenError() const override { return _openError; }
    bool Media_Open(const Media_Open_Args& args) override;
    QImage Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                          MediaMetaData& metaData) override;
    void Media_Close() override;
    int Media_GetNumberOfFrames() override;
    double Media_GetTargetFramesPerSecond() override;
    void Media_SetPlayState(double speed, int frame) override;
    int Media_GetCurrentFrameIndex() override;
    void Media_SetCurrentFrameIndex(int index) override;
    int Media_GetHeight() override;
    int Media_GetWidth() override;
    int Media_GetPitch() override;
    std::array<int, 4> Media_GetRect() override;
    int Media_GetActiveLayer() override;

    //! Renders the current page into the page image.
    void Media_RenderCurrentPageToImage();
    //! The page image (shared); empty before the first render.
    std::shared_ptr<vl::image::Image> Media_GetImage();
    //! The page fitted into width x height for a video output card; cached per size.
    QImage& Media_GetImageForBlackMagic(int width, int height);

    //! Which renderer holds the open document (for tests and the viewer).
    bool OpenedWithQt() const { return _openedWithQt; }
    //! Why the current page shows no picture (it is too large); empty when it was drawn.
    const QString& PageError() const { return _pageError; }

private:
    enum class Opened { No, Yes, WrongPassword };
    Opened _open(const Media_Open_Args& args, bool qt);
    void _closePdfiumPage();
    //! The page's size in points, each side rounded to a whole number.
    QSizeF _qtPointSize(int page) const;
    //! Leaves the page without a picture and tells the user why.
    void _refusePage(double width, double height);

    std::array<int, 4> _rect = {0, 0, 0, 0};
    int _pageCount = 0;
    int _currentPage = 0;
    unsigned char* _decrypted = nullptr;
    long long _decryptedSize = 0;
    QByteArray _decryptedView;
    QImage _outputCardImage;
    QPdfDocument* _qtDocument = nullptr;
    QBuffer* _memoryDevice = nullptr;
    FPDF_PAGE _pdfiumPage = nullptr;
    FPDF_DOCUMENT _pdfiumDocument = nullptr;
    std::shared_ptr<vl::image::Image> _pageImage;
    bool _openedWithQt = true;
    bool _qtOpen = false;
    std::string _path;
    QString _pageError;
    //! Why the last open refused the file, when it was refused before the library read it.
    std::string _openError;
};
