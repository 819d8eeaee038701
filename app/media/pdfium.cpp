// The calls of pdfium.h, forwarded to the second PDF renderer's library, loaded by the first of
// them (pdfiummodule.h).
#include "app/media/pdfiummodule.h"

#include "app/core/programmodule.h"

namespace PdfiumModule {

QString fileName() {
    return QStringLiteral("libmirelo_pdf.so");
}

// Returned by reference so that it can be changed. While the list is not empty, entries() loads
// from it and passes over the remembered library.
QStringList& pathsForTests() {
    static QStringList paths;
    return paths;
}

namespace {

// Gives the library's table of functions, or null when none of the paths yields it.
const PdfiumEntries* loadFrom(const QStringList& paths) {
    return ProgramModule::loadOrReport<PdfiumEntries>(
        paths, MIRELO_PDF_MODULE_ENTRY,
        "Could not load the PDF module " + fileName() + " (documents open with Qt's renderer)");
}

} // namespace

// Null means the PDF library is not available, which callers without a handle have to check.
const PdfiumEntries* entries() {
    if (!pathsForTests().isEmpty()) {
        return loadFrom(pathsForTests());
    }
#if defined(MIRELO_PDF_MODULE_BUILD_PATH)
    const QString built = QStringLiteral(MIRELO_PDF_MODULE_BUILD_PATH);
#else
    // Without a build path the string stays null, and the search is left with the file name.
    const QString built;
#endif
    // Searched for once, on the first call that gets here, and thread-safe as a static local. A
    // failure is remembered too: later calls get null without another attempt.
    static const PdfiumEntries* const loaded =
        loadFrom(ProgramModule::searchPaths(fileName(), built));
    return loaded;
}

} // namespace PdfiumModule

namespace {

const PdfiumEntries* module() {
    return PdfiumModule::entries();
}

} // namespace

// The configuration is ignored. The result is dropped as well, so a failed load shows only later,
// as null documents.
void FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG*) {
    // Loads the library; poppler itself needs no setting up.
    module();
}

FPDF_DOCUMENT FPDF_LoadDocument(const char* path, const char* password) {
    const PdfiumEntries* m = module();
    // Null stands both for a document that did not open and for a missing library;
    // FPDF_GetLastError gives FPDF_ERR_UNKNOWN in the second case.
    return m ? m->loadDocument(path, password) : nullptr;
}

FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password) {
    const PdfiumEntries* m = module();
    return m ? m->loadMemDocument(data, size, password) : nullptr;
}

unsigned long FPDF_GetLastError() {
    const PdfiumEntries* m = module();
    return m ? m->getLastError() : FPDF_ERR_UNKNOWN;
}

// Documents, pages and bitmaps exist only when the library was loaded.

void FPDF_CloseDocument(FPDF_DOCUMENT document) {
    if (document) {
        // The table is used unchecked here and in the functions below that take a handle: a handle
        // that is not null came from the table. A null handle does nothing or gives 0 or null.
        module()->closeDocument(document);
    }
}

int FPDF_GetPageCount(FPDF_DOCUMENT document) {
    return document ? module()->getPageCount(document) : 0;
}

FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int index) {
    return document ? module()->loadPage(document, index) : nullptr;
}

void FPDF_ClosePage(FPDF_PAGE page) {
    if (page) {
        module()->closePage(page);
    }
}

double FPDF_GetPageWidth(FPDF_PAGE page) {
    return page ? module()->getPageWidth(page) : 0.0;
}

double FPDF_GetPageHeight(FPDF_PAGE page) {
    return page ? module()->getPageHeight(page) : 0.0;
}

FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha) {
    // Checked again, unlike its neighbours, because a bitmap is made without an earlier handle
    // that would prove the library is there.
    const PdfiumEntries* m = module();
    return m ? m->bitmapCreate(width, height, alpha) : nullptr;
}

void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                         FPDF_DWORD color) {
    if (bitmap) {
        module()->bitmapFillRect(bitmap, left, top, width, height, color);
    }
}

void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags) {
    // Both handles are needed; with either one null the bitmap keeps its contents.
    if (bitmap && page) {
        module()->renderPageBitmap(bitmap, page, start_x, start_y, size_x, size_y, rotate, flags);
    }
}

void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
    return bitmap ? module()->bitmapGetBuffer(bitmap) : nullptr;
}

int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) {
    // Bytes from one row to the next, to be used for stepping through the buffer, as it may exceed
    // the width of the pixels.
    return bitmap ? module()->bitmapGetStride(bitmap) : 0;
}

void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
    if (bitmap) {
        module()->bitmapDestroy(bitmap);
    }
}
