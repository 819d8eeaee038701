#pragma once

#include "app/media/pdfium.h"

#include <QString>
#include <QStringList>

// The second PDF renderer is poppler, whose libraries cost start-up time, and which serves only
// when the "useQtPDFRenderer" preference is off; so it lives in a library of its own,
// "libmirelo_pdf.so", which the first FPDF_InitLibraryWithConfig loads. The calls of pdfium.h
// forward to the table below; while the library cannot be loaded they open no document
// (FPDF_ERR_UNKNOWN), PDF media opens with Qt's renderer, and the reason is logged once.

//! The library's entry points, one for each call of pdfium.h but the initialisation (poppler
//! has none); `version` is `PdfiumEntries::currentVersion` of the build that made the library.
struct PdfiumEntries {
    static constexpr int currentVersion = 1;
    int version = 0;
    FPDF_DOCUMENT (*loadDocument)(const char* path, const char* password) = nullptr;
    FPDF_DOCUMENT (*loadMemDocument)(const void* data, int size, const char* password) = nullptr;
    unsigned long (*getLastError)() = nullptr;
    void (*closeDocument)(FPDF_DOCUMENT) = nullptr;
    int (*getPageCount)(FPDF_DOCUMENT) = nullptr;
    FPDF_PAGE (*loadPage)(FPDF_DOCUMENT, int index) = nullptr;
    void (*closePage)(FPDF_PAGE) = nullptr;
    double (*getPageWidth)(FPDF_PAGE) = nullptr;
    double (*getPageHeight)(FPDF_PAGE) = nullptr;
    FPDF_BITMAP (*bitmapCreate)(int width, int height, int alpha) = nullptr;
    void (*bitmapFillRect)(FPDF_BITMAP, int left, int top, int width, int height,
                           FPDF_DWORD color) = nullptr;
    void (*renderPageBitmap)(FPDF_BITMAP, FPDF_PAGE, int startX, int startY, int sizeX, int sizeY,
                             int rotate, int flags) = nullptr;
    void* (*bitmapGetBuffer)(FPDF_BITMAP) = nullptr;
    int (*bitmapGetStride)(FPDF_BITMAP) = nullptr;
    void (*bitmapDestroy)(FPDF_BITMAP) = nullptr;
};

//! The name of the library's one exported function, which returns its `PdfiumEntries`.
#define MIRELO_PDF_MODULE_ENTRY "mirelo_pdf_module_entries"

namespace PdfiumModule {

//! "libmirelo_pdf.so".
QString fileName();
//! The library's entries, loaded by the first call; null when it cannot be loaded.
const PdfiumEntries* entries();
//! Tests only: while not empty, `entries()` loads from these paths instead, on every call.
QStringList& pathsForTests();

} // namespace PdfiumModule
