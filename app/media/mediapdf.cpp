/*
 * Shows a PDF as media in which a page is a frame, drawn by Qt's renderer or by PDFium. _open
 * reads the document after PdfProbe has tried it, Media_Open then goes to the start page, and a
 * page change renders into _pageImage for the viewer. The output card and thumbnails get separate
 * pictures, fitted and centred in the size asked for. _openedWithQt records which renderer holds
 * the document, so later calls follow it even if the setting changes. Documents read from
 * decrypted memory depend on those bytes, which Media_Close frees last.
 */
#include "app/media/mediapdf.h"

#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/media/pdfiummodule.h"
#include "app/media/pdfprobe.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"

#include <engine/core/Image.h>

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Shared by all MediaPDF objects, because PDFium is initialised once for the whole process and not
// once per document.
bool MediaPDF::PDFInitOnce = false;

namespace {

bool useQt() {
    // Qt's renderer also stands in while the second renderer's library cannot be loaded.
    return GetApplicationState()->useQtPDFRenderer || !PdfiumModule::entries();
}

//! The width in pixels of the viewer's render-target widget; 0 without a viewer.
int renderTargetWidth() {
    ViewController* viewer = ViewController::instance.get();
    QWidget* target = viewer ? viewer->GetRenderTargetWidget() : nullptr;
    return target ? target->width() : 0;
}

float pageScale(double target, double pageWidth) {
    // A target of 1200 and a page 600 wide give 2; a target of 300 gives 0.5, raised to 1, and one
    // of 6000 gives 10, lowered to 5. Without a viewer the target is 0, so the scale is 1.
    const float scale = pageWidth > 0.0 ? static_cast<float>(target / pageWidth) : 1.0F;
    return std::clamp(scale, 1.0F, 5.0F);
}

//! True when a picture of w x h pixels stays within what a page may allocate.
bool withinRenderBound(double w, double h) {
    // The lower limit of 1 also keeps boundedScale from dividing by zero, and a NaN size fails the
    // comparisons. The product is a double, so it cannot overflow as an int would.
    return w >= 1.0 && h >= 1.0 && w <= MediaPDF::MaxRenderSide && h <= MediaPDF::MaxRenderSide &&
           w * h <= MediaPDF::MaxRenderPixels;
}

//! The scale lowered, not below 1, until the page fits the render bound; 0 when even the page's
//! own point size does not fit.
float boundedScale(float scale, double pageWidth, double pageHeight) {
    if (!withinRenderBound(pageWidth, pageHeight)) {
        return 0.0F;
    }
    // The scale enters the area squared, hence the root: a page with a quarter of the allowed
    // pixels may grow by 2. The page fits at scale 1 by the test above, so raising the result to 1
    // does not break the bound.
    const double largest =
        std::min({MediaPDF::MaxRenderSide / pageWidth, MediaPDF::MaxRenderSide / pageHeight,
                  std::sqrt(MediaPDF::MaxRenderPixels / (pageWidth * pageHeight))});
    return std::max(1.0F, std::min(scale, static_cast<float>(largest)));
}

vl::image::Info pageInfo(int w, int h, vl::image::PixelType type) {
    vl::image::Info info(w, h, type);
    info.name = "Default";
    info.size.pixelAspectRatio = 1.0F;
    info.videoLevels = vl::image::VideoLevels::FullRange;
    info.yuvCoefficients = vl::image::YUVCoefficients::REC709;
    info.layout.mirror = vl::image::Mirror();
    // Rows are packed without padding. The copies in Media_RenderCurrentPageToImage rely on this
    // when they place row y at y * w * 4 or y * w * 3.
    info.layout.alignment = 1;
    info.layout.endian = vl::memory::Endian::LSB;
    return info;
}

QPdfDocumentRenderOptions scaledOptions(const QSize& size) {
    QPdfDocumentRenderOptions options;
    options.setScaledSize(size);
    options.setScaledClipRect(QRect());
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlags());
    options.setRotation(QPdfDocumentRenderOptions::Rotation::None);
    return options;
}

// A page of a PDFium bitmap as a Qt picture (copied, so the bitmap can go).
QImage bitmapImage(FPDF_BITMAP bitmap, int w, int h) {
    // This constructor only wraps the buffer. PDFium stores blue, green, red and a fourth byte,
    // which on a little-endian machine is the layout of Format_ARGB32.
    const QImage view(static_cast<const uchar*>(FPDFBitmap_GetBuffer(bitmap)), w, h,
                      FPDFBitmap_GetStride(bitmap), QImage::Format_ARGB32);
    return view.copy();
}

// The caller owns the result and must pass it to FPDFBitmap_Destroy; it is null when the bitmap
// cannot be created.
FPDF_BITMAP whiteBitmap(FPDF_PAGE page, int w, int h) {
    FPDF_BITMAP bitmap = FPDFBitmap_Create(w, h, 0);
    if (bitmap) {
        // PDFium draws over what the bitmap holds, so without this fill the unpainted paper would
        // not come out white.
        FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
        FPDF_RenderPageBitmap(bitmap, page, 0, 0, w, h, 0, 0);
    }
    return bitmap;
}

QImage centred(const QImage& fitted, int width, int height, QImage::Format format,
               const QColor& fill) {
    QImage out(width, height, format);
    out.fill(fill);
    QPainter painter(&out);
    // The spare space is halved in whole pixels: a picture 75 wide in a width of 100 starts at 12,
    // leaving 12 on the left and 13 on the right.
    painter.drawImage((width - fitted.width()) / 2, (height - fitted.height()) / 2, fitted);
    return out;
}

} // namespace

MediaPDF::MediaPDF()
    : _qtDocument(new QPdfDocument(nullptr))
    , _memoryDevice(new QBuffer(static_cast<QObject*>(nullptr))) {
    isOpen = false;
    if (!useQt() && !PDFInitOnce) {
        FPDF_LIBRARY_CONFIG config;
        config.version = 2;
        config.m_pUserFontPaths = nullptr;
        config.m_pIsolate = nullptr;
        config.m_v8EmbedderSlot = 0;
        FPDF_InitLibraryWithConfig(&config);
        PDFInitOnce = true;
    }
}

MediaPDF::~MediaPDF() {
    // Closing comes first because the Qt document may still be reading through _memoryDevice,
    // which is deleted before it.
    Media_Close();
    _pageImage.reset();
    delete _memoryDevice;
    delete _qtDocument;
    _outputCardImage = QImage();
}

std::string MediaPDF::Media_GetType() {
    return "MediaPDF";
}

QSizeF MediaPDF::_qtPointSize(int page) const {
    const QSizeF points = _qtDocument->pagePointSize(page);
    // Whole points keep the sizes derived from a page consistent: an A4 page of 595.276 x 841.89
    // points counts as 595 x 842.
    return QSizeF(std::round(points.width()), std::round(points.height()));
}

void MediaPDF::_refusePage(double width, double height) {
    // The earlier picture is dropped, or the viewer would go on showing the previous page in place
    // of the refused one.
    _pageImage.reset();
    _rect = {0, 0, 0, 0};
    _pageError = QObject::tr("Page %1 of '%2' is too large to show (%3 x %4 points).")
                     .arg(_currentPage + 1)
                     .arg(QString::fromStdString(_path))
                     .arg(width, 0, 'f', 0)
                     .arg(height, 0, 'f', 0);
    qWarning().noquote() << _pageError;
    if (ViewController* viewer = ViewController::instance.get()) {
        viewer->ShowOnScreenMessage(_pageError, 0);
    }
}

// On failure the document is closed and its decrypted bytes are freed. A wrong password is
// reported apart from other failures so that Media_Open can ask for one. isOpen stays false even
// on success; the callers set it.
MediaPDF::Opened MediaPDF::_open(const Media_Open_Args& args, bool qt) {
    Media_Close();
    _path = args.path;
    _pageError.clear();
    _openError.clear();
    PlaylistController* playlist = GetPlaylistController();
    // The password is copied inside this short block, so the lock is not held while the document
    // is decrypted and read. The protected flag is cleared here, so it stands only for the latest
    // attempt.
    playlist->Lock();
    Movie* movie = playlist->GetMovie(args.movieId);
    movie->pdfPasswordProtected = false;
    const bool encrypted = movie->ContainsEncryptedMedia();
    const std::string password = movie->pdfPassword;
    playlist->UnLock();

    if (encrypted) {
        Encrypter encrypter;
        long long length = 0;
        _decrypted = encrypter.DecryptFileToMemory(args.path, length);
        // The upper limit is the largest int, because FPDF_LoadMemDocument takes its size as an
        // int. A null pointer may be passed to free, so the three failures share one path.
        if (!_decrypted || length <= 0 || length > 0x7FFFFFFF) {
            std::free(_decrypted);
            _decrypted = nullptr;
            return Opened::No;
        }
        _decryptedSize = length;
    }
    {
        // The library's lock is held while it reads a document: one it loops on would hold
        // the player for good, so the document is first opened by a process of its own, with
        // the password it is opened with here (past which a protected one is read).
        const QString file = QString::fromStdString(args.path);
        const QByteArray passwordBytes = QByteArray::fromStdString(password);
        const PdfProbe::Verdict verdict =
            _decrypted
                ? PdfProbe::check(QByteArray::fromRawData(reinterpret_cast<const char*>(_decrypted),
                                                          static_cast<qsizetype>(_decryptedSize)),
                                  file, passwordBytes)
                : PdfProbe::check(file, passwordBytes);
        if (!verdict.readable) {
            Media_Close();
            _openError = verdict.reason.toStdString();
            return Opened::No;
        }
    }
    _openedWithQt = qt;
    if (qt) {
        // Set every time, so no password of an earlier document stays behind.
        _qtDocument->setPassword(QString::fromStdString(password));
        QPdfDocument::Error error = QPdfDocument::Error::None;
        if (_decrypted) {
            // The document reads from the device, the device from _decryptedView, and the view
            // from _decrypted. None of these is a copy, so all must last until the document is
            // closed, which is why the view is a member and not a local.
            _decryptedView = QByteArray::fromRawData(reinterpret_cast<const char*>(_decrypted),
                                                     static_cast<qsizetype>(_decryptedSize));
            _memoryDevice->setBuffer(&_decryptedView);
            _memoryDevice->open(QIODevice::ReadOnly);
            _qtDocument->load(_memoryDevice);
            error = _qtDocument->error();
        } else {
            error = _qtDocument->load(QString::fromUtf8(args.path.c_str()));
        }
        if (error != QPdfDocument::Error::None) {
            const bool wrongPassword = error == QPdfDocument::Error::IncorrectPassword;
            Media_Close();
            return wrongPassword ? Opened::WrongPassword : Opened::No;
        }
        _qtOpen = true;
        _pageCount = _qtDocument->pageCount();
        return Opened::Yes;
    }
    _pdfiumDocument =
        _decrypted
            ? FPDF_LoadMemDocument(_decrypted, static_cast<int>(_decryptedSize), password.c_str())
            : FPDF_LoadDocument(args.path.c_str(), password.c_str());
    if (!_pdfiumDocument) {
        // PDFium keeps one last error, so it is read straight after the failed load and before any
        // other call.
        const bool wrongPassword = FPDF_GetLastError() == FPDF_ERR_PASSWORD;
        Media_Close();
        return wrongPassword ? Opened::WrongPassword : Opened::No;
    }
    _pageCount = FPDF_GetPageCount(_pdfiumDocument);
    return Opened::Yes;
}

bool MediaPDF::Media_Open(const Media_Open_Args& args) {
    const Opened opened = _open(args, useQt());
    if (opened == Opened::WrongPassword) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        // The lock is taken again just for this flag and released before the window is told.
        playlist->GetMovie(args.movieId)->pdfPasswordProtected = true;
        playlist->UnLock();
        if (MainWindow* window = getMainWindow()) {
            window->OnPasswordProtectedPDF();
        }
    }
    if (opened != Opened::Yes) {
        return false;
    }
    // Must be set before the next line, since Media_SetCurrentFrameIndex returns at once while the
    // media is not open.
    isOpen = true;
    Media_SetCurrentFrameIndex(args.startFrame);
    movieId = args.movieId;
    return true;
}

// Runs before another page is loaded, so the old handle is not lost, and before the document is
// closed, since a PDFium page must not outlive its document.
void MediaPDF::_closePdfiumPage() {
    if (_pdfiumPage) {
        FPDF_ClosePage(_pdfiumPage);
        _pdfiumPage = nullptr;
    }
}

// May be called repeatedly, as handles are tested first and cleared afterwards; _open relies on
// this, calling it before each document and again on failure.
void MediaPDF::Media_Close() {
    // Closed by the renderer that opened it, before its bytes go.
    if (_qtOpen || _qtDocument->status() != QPdfDocument::Status::Null) {
        _qtDocument->close();
        _qtOpen = false;
    }
    _memoryDevice->close();
    _memoryDevice->setBuffer(nullptr);
    _decryptedView = QByteArray();
    _closePdfiumPage();
    if (_pdfiumDocument) {
        FPDF_CloseDocument(_pdfiumDocument);
        _pdfiumDocument = nullptr;
    }
    if (_decrypted) {
        std::free(_decrypted);
        _decrypted = nullptr;
        _decryptedSize = 0;
    }
    isOpen = false;
}

void MediaPDF::Media_SetCurrentFrameIndex(int index) {
    // A document without pages shows none.
    if (index < 0 || !isOpen || _pageCount <= 0) {
        return;
    }
    // An index past the end shows the last page: with 10 pages, 12 becomes 9. A negative index was
    // already ignored above.
    _currentPage = index >= _pageCount ? _pageCount - 1 : index;
    Media_RenderCurrentPageToImage();
    if (MainWindow* window = getMainWindow()) {
        window->updateForNewFrame();
    }
}

// Both branches store the page with its bottom row first, as RGBA from Qt and as RGB from PDFium.
// A refused page returns early with its message set, so only a finished one reaches the lines at
// the end that clear _pageError and tell the viewer.
void MediaPDF::Media_RenderCurrentPageToImage() {
    if (_openedWithQt) {
        if (!_qtOpen) {
            return;
        }
        const QSizeF points = _qtPointSize(_currentPage);
        // A page 595 points wide in a render target of 1190 pixels is drawn at scale 2, unless the
        // render bound lowers it.
        const float scale = boundedScale(pageScale(renderTargetWidth(), points.width()),
                                         points.width(), points.height());
        if (scale <= 0.0F) {
            _refusePage(points.width(), points.height());
            return;
        }
        const int w = static_cast<int>(points.width() * scale);
        const int h = static_cast<int>(points.height() * scale);
        const QImage rendered =
            _qtDocument->render(_currentPage, QSize(w, h), scaledOptions(QSize(w, h)));
        QImage page(w, h, QImage::Format_RGBA8888);
        // A QImage that cannot be allocated is null, and the page is then refused like one that is
        // too large.
        if (page.isNull()) {
            _refusePage(points.width(), points.height());
            return;
        }
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            // The flip is vertical only. Qt renders the paper transparent, so the page is painted
            // over the white fill.
            painter.drawImage(0, 0, rendered.mirrored(false, true));
        }
        _pageImage = vl::image::Image::create(pageInfo(w, h, vl::image::PixelType::RGBA_U8));
        uint8_t* out = _pageImage->getData();
        for (int y = 0; y < h; ++y) {
            // The cast to size_t comes before the multiplication, so the offset is not computed in
            // int arithmetic.
            std::memcpy(out + static_cast<size_t>(y) * w * 4, page.constScanLine(y),
                        static_cast<size_t>(w) * 4);
        }
        // Height comes before width in this array, unlike the argument order of pageInfo.
        _rect = {0, 0, h, w};
    } else if (_pdfiumDocument) {
        _closePdfiumPage();
        _pdfiumPage = FPDF_LoadPage(_pdfiumDocument, _currentPage);
        if (!_pdfiumPage) {
            return;
        }
        const double pageWidth = FPDF_GetPageWidth(_pdfiumPage);
        const double pageHeight = FPDF_GetPageHeight(_pdfiumPage);
        const float scale =
            boundedScale(pageScale(renderTargetWidth(), pageWidth), pageWidth, pageHeight);
        if (scale <= 0.0F) {
            _refusePage(pageWidth, pageHeight);
            return;
        }
        const int w = static_cast<int>(scale * pageWidth);
        const int h = static_cast<int>(scale * pageHeight);
        FPDF_BITMAP bitmap = whiteBitmap(_pdfiumPage, w, h);
        if (!bitmap) {
            _refusePage(pageWidth, pageHeight);
            return;
        }
        const auto* buffer = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap));
        const int stride = FPDFBitmap_GetStride(bitmap);
        _pageImage = vl::image::Image::create(pageInfo(w, h, vl::image::PixelType::RGB_U8));
        uint8_t* out = _pageImage->getData();
        for (int y = 0; y < h; ++y) {
            // PDFium's first row is the top of the page, so reading from the last row upwards
            // flips it as the Qt branch does: with h = 100, row 0 is taken from row 99. The stride
            // comes from PDFium because its rows may be longer than w * 4 bytes.
            const uint8_t* in = buffer + static_cast<size_t>(h - 1 - y) * stride;
            uint8_t* row = out + static_cast<size_t>(y) * w * 3;
            for (int x = 0; x < w; ++x) {
                // Blue, green, red becomes red, green, blue, and the fourth byte is dropped.
                row[x * 3 + 0] = in[x * 4 + 2];
                row[x * 3 + 1] = in[x * 4 + 1];
                row[x * 3 + 2] = in[x * 4 + 0];
            }
        }
        FPDFBitmap_Destroy(bitmap);
        _rect = {0, 0, h, w};
    }
    _pageError.clear();
    // The cached output card picture shows the page before this one; emptying it makes
    // Media_GetImageForBlackMagic draw again.
    _outputCardImage = QImage();
    if (ViewController* viewer = ViewController::instance.get()) {
        viewer->ViewUpdated(true);
    }
}

std::shared_ptr<vl::image::Image> MediaPDF::Media_GetImage() {
    return _pageImage;
}

// The reference is to the cached member, so a page change or a call with another size replaces
// what the caller sees through it. A caller that needs the picture for longer must copy it.
QImage& MediaPDF::Media_GetImageForBlackMagic(int width, int height) {
    if (!_outputCardImage.isNull() && _outputCardImage.width() == width &&
        _outputCardImage.height() == height) {
        return _outputCardImage;
    }
    // Tested before any drawing, since the height is used as a divisor below.
    if (width <= 0 || height <= 0) {
        return _outputCardImage;
    }
    QImage fitted;
    if (_openedWithQt) {
        if (!_qtOpen) {
            return _outputCardImage;
        }
        const QSizeF points = _qtPointSize(_currentPage);
        const float scale = boundedScale(
            std::clamp(static_cast<float>(width) / static_cast<float>(height), 1.0F, 5.0F),
            points.width(), points.height());
        if (scale <= 0.0F) {
            return _outputCardImage;
        }
        const QSize size(static_cast<int>(points.width() * scale),
                         static_cast<int>(points.height() * scale));
        const QImage rendered = _qtDocument->render(_currentPage, size, scaledOptions(size));
        // The aspect ratio is kept: a page of 595 x 842 points asked for at 1920 x 1080 becomes
        // 763 x 1080, and centred fills the rest.
        const QImage scaled =
            rendered.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted = QImage(scaled.size(), QImage::Format_RGBA8888);
        fitted.fill(Qt::white);
        // This painter is destroyed at the end of the branch, before centred reads the picture it
        // paints on.
        QPainter painter(&fitted);
        painter.drawImage(0, 0, scaled);
    } else {
        if (!_pdfiumDocument) {
            return _outputCardImage;
        }
        _closePdfiumPage();
        _pdfiumPage = FPDF_LoadPage(_pdfiumDocument, _currentPage);
        if (!_pdfiumPage) {
            return _outputCardImage;
        }
        // This branch draws at the page's own point size, so the size is checked unscaled and no
        // boundedScale is needed.
        if (!withinRenderBound(FPDF_GetPageWidth(_pdfiumPage), FPDF_GetPageHeight(_pdfiumPage))) {
            return _outputCardImage;
        }
        const int w = static_cast<int>(FPDF_GetPageWidth(_pdfiumPage));
        const int h = static_cast<int>(FPDF_GetPageHeight(_pdfiumPage));
        FPDF_BITMAP bitmap = whiteBitmap(_pdfiumPage, w, h);
        if (!bitmap) {
            return _outputCardImage;
        }
        fitted = bitmapImage(bitmap, w, h)
                     .scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The scaled picture has its own pixels by now, so the bitmap can be destroyed.
        FPDFBitmap_Destroy(bitmap);
    }
    // The borders are fully transparent here, whereas Make_Thumbnail fills them with black.
    _outputCardImage = centred(fitted, width, height, QImage::Format_RGBA8888, QColor(0, 0, 0, 0));
    return _outputCardImage;
}

QImage MediaPDF::Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                                MediaMetaData& metaData) {
    const int page = args.startFrame < 0 ? 0 : args.startFrame;
    // Uses _open directly, so no page is drawn for the viewer, and a wrong password gives only a
    // null picture without telling the main window.
    if (_open(args, useQt()) != Opened::Yes || width <= 0 || height <= 0) {
        return {};
    }
    isOpen = true;
    movieId = args.movieId;
    // A page past the end gives a null picture, where Media_SetCurrentFrameIndex would fall back
    // to the last page.
    if (page >= _pageCount) {
        return {};
    }
    _currentPage = page;
    QImage fitted;
    QSize points;
    if (_openedWithQt) {
        const QSizeF pagePoints = _qtPointSize(page);
        if (!withinRenderBound(pagePoints.width(), pagePoints.height())) {
            return {};
        }
        points = pagePoints.toSize();
        const QImage rendered = _qtDocument->render(page, points);
        if (rendered.isNull()) {
            return {};
        }
        // The fast transformation trades smoothness for speed; the output card picture uses the
        // smooth one.
        const QImage scaled =
            rendered.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
        fitted = QImage(scaled.size(), QImage::Format_ARGB32);
        fitted.fill(Qt::white);
        QPainter painter(&fitted);
        painter.drawImage(0, 0, scaled);
    } else {
        _closePdfiumPage();
        _pdfiumPage = FPDF_LoadPage(_pdfiumDocument, page);
        if (!_pdfiumPage) {
            return {};
        }
        if (!withinRenderBound(FPDF_GetPageWidth(_pdfiumPage), FPDF_GetPageHeight(_pdfiumPage))) {
            return {};
        }
        points = QSize(static_cast<int>(FPDF_GetPageWidth(_pdfiumPage)),
                       static_cast<int>(FPDF_GetPageHeight(_pdfiumPage)));
        FPDF_BITMAP bitmap = whiteBitmap(_pdfiumPage, points.width(), points.height());
        if (!bitmap) {
            return {};
        }
        fitted = bitmapImage(bitmap, points.width(), points.height())
                     .scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation);
        FPDFBitmap_Destroy(bitmap);
    }
    // Written only once a picture exists, so on failure metaData stays as the caller passed it.
    // Width and height are the page's size in points, not the thumbnail's.
    metaData.fps = 0.0F;
    metaData.frameCount = _pageCount;
    metaData.width = points.width();
    metaData.height = points.height();
    metaData.pixelAspectRatio = 1.0F;
    return centred(fitted, width, height, QImage::Format_ARGB32, Qt::black);
}

int MediaPDF::Media_GetNumberOfFrames() {
    return _pageCount;
}

double MediaPDF::Media_GetTargetFramesPerSecond() {
    // The same rate that MediaController::ApplyThumbnail stores on a PDF's item.
    return 1.0;
}

void MediaPDF::Media_SetPlayState(double, int frame) {
    // The speed is ignored: changing the play state only moves to the given page.
    Media_SetCurrentFrameIndex(frame);
}

int MediaPDF::Media_GetCurrentFrameIndex() {
    return _currentPage;
}

int MediaPDF::Media_GetHeight() {
    // The height of the rendered picture in pixels, so it varies with the viewer's width; it is 0
    // before the first render and after a refused page.
    return _pageImage ? _pageImage->getHeight() : 0;
}

int MediaPDF::Media_GetWidth() {
    return _pageImage ? _pageImage->getWidth() : 0;
}

int MediaPDF::Media_GetPitch() {
    return 3;
}

std::array<int, 4> MediaPDF::Media_GetRect() {
    // All zero after a refused page, otherwise 0, 0, height and width of the last render.
    return _rect;
}

int MediaPDF::Media_GetActiveLayer() {
    return 0;
}
