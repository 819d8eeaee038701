#pragma once

// The second PDF renderer: the calls of the PDFium C interface that PDF media uses, and only
// those, implemented over poppler's Qt 6 library. Documents, pages and bitmaps are opaque
// handles owned by the caller, who closes or destroys each one. GUI thread only.

struct FPDF_DOCUMENT_REC;
struct FPDF_PAGE_REC;
struct FPDF_BITMAP_REC;
using FPDF_DOCUMENT = FPDF_DOCUMENT_REC*;
using FPDF_PAGE = FPDF_PAGE_REC*;
using FPDF_BITMAP = FPDF_BITMAP_REC*;
using FPDF_DWORD = unsigned int;

struct FPDF_LIBRARY_CONFIG {
    int version = 2;
    const char** m_pUserFontPaths = nullptr;
    void* m_pIsolate = nullptr;
    unsigned int m_v8EmbedderSlot = 0;
};

//! FPDF_GetLastError codes.
enum : unsigned long {
    FPDF_ERR_SUCCESS = 0,
    FPDF_ERR_UNKNOWN = 1,
    FPDF_ERR_FILE = 2,     //!< missing or unreadable file
    FPDF_ERR_FORMAT = 3,   //!< not a PDF, or damaged
    FPDF_ERR_PASSWORD = 4, //!< a password is needed, or the one given is wrong
};

void FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config);
//! Null on failure; FPDF_GetLastError tells why.
FPDF_DOCUMENT FPDF_LoadDocument(const char* path, const char* password);
//! The bytes must stay valid until the document is closed.
FPDF_DOCUMENT FPDF_LoadMemDocument(const void* data, int size, const char* password);
unsigned long FPDF_GetLastError();
void FPDF_CloseDocument(FPDF_DOCUMENT document);
int FPDF_GetPageCount(FPDF_DOCUMENT document);
FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int index);
void FPDF_ClosePage(FPDF_PAGE page);
//! In points.
double FPDF_GetPageWidth(FPDF_PAGE page);
double FPDF_GetPageHeight(FPDF_PAGE page);
//! Four bytes a pixel, blue, green, red and alpha (or unused when `alpha` is 0); rows of
//! `FPDFBitmap_GetStride` bytes, top row first.
FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha);
//! `color` is 0xAARRGGBB.
void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                         FPDF_DWORD color);
//! Draws the whole page scaled to size_x x size_y at start_x, start_y over what the bitmap
//! holds; `rotate` in quarter turns; flags 0 leaves the page's annotations out.
void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y, int size_x,
                           int size_y, int rotate, int flags);
void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
int FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
void FPDFBitmap_Destroy(FPDF_BITMAP bitmap);
