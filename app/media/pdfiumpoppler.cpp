// The second PDF renderer, in the library the program loads with the first use of pdfium.h:
// its calls implemented over poppler's Qt 6 library.
#include "app/media/pdfiummodule.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

// Owns the poppler document. Page records loaded from it point back into it without sharing
// ownership, so close them, or at least stop rendering them, before this is deleted.
struct FPDF_DOCUMENT_REC {
    std::unique_ptr<Poppler::Document> document;
};

struct FPDF_PAGE_REC {
    std::unique_ptr<Poppler::Page> page;
    Poppler::Document* document = nullptr; //!< holds the render hints
};

// Rows follow each other without padding, so `buffer` holds exactly `stride` times `height` bytes
// and row y starts at y * `stride`.
struct FPDF_BITMAP_REC {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> buffer;
};

namespace {

// Both load calls set this on every outcome, success included. The other calls leave it alone, so
// a null from `loadPage` or `bitmapCreate` has no code here.
unsigned long lastError = FPDF_ERR_SUCCESS;

// Common end of both loads: turns poppler's result into a handle for the caller, or into an error
// code. On failure the document is freed on return.
FPDF_DOCUMENT finishLoad(std::unique_ptr<Poppler::Document> document) {
    if (!document) {
        lastError = FPDF_ERR_FORMAT;
        return nullptr;
    }
    // With a missing or wrong password poppler still returns a document, only locked, so this case
    // has to be told apart from the null of a damaged file.
    if (document->isLocked()) {
        lastError = FPDF_ERR_PASSWORD;
        return nullptr;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    lastError = FPDF_ERR_SUCCESS;
    auto* out = new FPDF_DOCUMENT_REC;
    out->document = std::move(document);
    return out;
}

FPDF_DOCUMENT loadDocument(const char* path, const char* password) {
    const QString file = QString::fromUtf8(path ? path : "");
    // A null from poppler does not say why, so opening the file first separates an unreadable one
    // (FPDF_ERR_FILE) from one poppler cannot parse (FPDF_ERR_FORMAT). A null path becomes an
    // empty name, which fails here as well.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) {
        lastError = FPDF_ERR_FILE;
        return nullptr;
    }
    probe.close();
    const QByteArray secret(password ? password : "");
    // The one password is tried both as the owner's and as the user's.
    return finishLoad(Poppler::Document::load(file, secret, secret));
}

FPDF_DOCUMENT loadMemDocument(const void* data, int size, const char* password) {
    if (!data || size <= 0) {
        lastError = FPDF_ERR_FORMAT;
        return nullptr;
    }
    const QByteArray secret(password ? password : "");
    // Poppler reads the bytes in place: they belong to the caller until the document closes.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), size);
    return finishLoad(Poppler::Document::loadFromData(bytes, secret, secret));
}

unsigned long getLastError() {
    return lastError;
}

void closeDocument(FPDF_DOCUMENT document) {
    delete document;
}

int getPageCount(FPDF_DOCUMENT document) {
    return document ? document->document->numPages() : 0;
}

FPDF_PAGE loadPage(FPDF_DOCUMENT document, int index) {
    if (!document || index < 0 || index >= document->document->numPages()) {
        return nullptr;
    }
    auto page = document->document->page(index);
    if (!page) {
        return nullptr;
    }
    auto* out = new FPDF_PAGE_REC;
    out->page = std::move(page);
    // Borrowed, for `renderPageBitmap` to set its annotation hint on.
    out->document = document->document.get();
    return out;
}

void closePage(FPDF_PAGE page) {
    delete page;
}

double getPageWidth(FPDF_PAGE page) {
    return page ? page->page->pageSizeF().width() : 0.0;
}

double getPageHeight(FPDF_PAGE page) {
    return page ? page->page->pageSizeF().height() : 0.0;
}

// The alpha argument is ignored: the layout is four bytes a pixel either way, and the bitmap
// starts as transparent black. A 100 x 50 bitmap has a stride of 400 and 20000 bytes.
FPDF_BITMAP bitmapCreate(int width, int height, int) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto* out = new FPDF_BITMAP_REC;
    out->width = width;
    out->height = height;
    out->stride = width * 4;
    out->buffer.assign(static_cast<size_t>(out->stride) * height, 0);
    return out;
}

void bitmapFillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                    FPDF_DWORD color) {
    if (!bitmap) {
        return;
    }
    // Splits 0xAARRGGBB into memory order: 0xFF112233 is stored as 33, 22, 11, FF.
    const unsigned char pixel[4] = {static_cast<unsigned char>(color & 0xFF),
                                    static_cast<unsigned char>((color >> 8) & 0xFF),
                                    static_cast<unsigned char>((color >> 16) & 0xFF),
                                    static_cast<unsigned char>((color >> 24) & 0xFF)};
    // The rectangle is clipped to the bitmap: left -5 and width 20 on a bitmap 10 wide fills x 0
    // to 9. Pixels are replaced, alpha included, not blended.
    for (int y = std::max(0, top); y < std::min(bitmap->height, top + height); ++y) {
        unsigned char* row = bitmap->buffer.data() + static_cast<size_t>(y) * bitmap->stride;
        for (int x = std::max(0, left); x < std::min(bitmap->width, left + width); ++x) {
            std::copy(pixel, pixel + 4, row + x * 4);
        }
    }
}

void renderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                      int size_y, int rotate, int flags) {
    if (!bitmap || !page || size_x <= 0 || size_y <= 0) {
        return;
    }
    // Annotations are drawn only when asked for (flag 0x01).
    page->document->setRenderHint(Poppler::Document::HideAnnotations, (flags & 0x01) == 0);
    const QSizeF points = page->page->pageSizeF();
    // An odd quarter turn swaps the page's sides, so the resolutions below must be worked out from
    // the swapped ones.
    const bool sideways = (rotate & 1) != 0;
    const double across = sideways ? points.height() : points.width();
    const double down = sideways ? points.width() : points.height();
    if (across <= 0.0 || down <= 0.0) {
        return;
    }
    // Keeps the turn within 0 to 3, so 5 quarter turns act as 1 and -1 as 3.
    const auto rotation = static_cast<Poppler::Page::Rotation>(rotate & 3);
    // Points are 1/72 inch, so this resolution makes the page fill the requested size: 612 points
    // across 1224 pixels gives 144 dpi. The two axes are scaled apart, so the page stretches if
    // the proportions differ.
    const QImage rendered = page->page->renderToImage(72.0 * size_x / across, 72.0 * size_y / down,
                                                      0, 0, size_x, size_y, rotation);
    if (rendered.isNull()) {
        return;
    }
    // Blue, green, red, alpha a pixel is Qt's 32-bit format on a little-endian machine.
    QImage target(bitmap->buffer.data(), bitmap->width, bitmap->height, bitmap->stride,
                  QImage::Format_ARGB32);
    // `target` wraps the bitmap's buffer without a copy, so painting lands directly in it. The
    // page is blended over what is there, and parts outside the bitmap are cut off.
    QPainter painter(&target);
    painter.drawImage(start_x, start_y, rendered);
}

void* bitmapGetBuffer(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->buffer.data() : nullptr;
}

int bitmapGetStride(FPDF_BITMAP bitmap) {
    return bitmap ? bitmap->stride : 0;
}

void bitmapDestroy(FPDF_BITMAP bitmap) {
    delete bitmap;
}

} // namespace

// Looked up by name at run time: C linkage keeps the name unmangled and the visibility exports it.
// It must stay equal to MIRELO_PDF_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const PdfiumEntries* mirelo_pdf_module_entries() {
    // Filled by position, so the order must follow the members of `PdfiumEntries`. Swapping two of
    // the same type, such as page width and height, would still compile.
    static const PdfiumEntries entries{PdfiumEntries::currentVersion,
                                       &loadDocument,
                                       &loadMemDocument,
                                       &getLastError,
                                       &closeDocument,
                                       &getPageCount,
                                       &loadPage,
                                       &closePage,
                                       &getPageWidth,
                                       &getPageHeight,
                                       &bitmapCreate,
                                       &bitmapFillRect,
                                       &renderPageBitmap,
                                       &bitmapGetBuffer,
                                       &bitmapGetStride,
                                       &bitmapDestroy};
    return &entries;
}
