/*
 * Builds an HTML page from the playlist's notes, or from its annotated pictures with notes, and
 * turns it into a PDF under a free name in the save folder. Both public exports go through
 * _exportPdf, which picks the name, has _notesPdfHtml collect the content under the store's and
 * playlist's locks, then prints. With the web engine, printing finishes later in a callback;
 * without it, or when it fails, printWithoutWebEngine does the work from the same HTML. The set
 * behind pendingPdfs links exports that overlap, so that names still being printed count as taken.
 */
#include "app/core/applicationcontroller.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/notespdfpage.h"
#include "app/core/servicehooks.h"
#include "app/core/wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>

#include <memory>

namespace {

// Texts of items and notes go into the HTML as text, never as markup.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Needed because the image tag in _notesPdfHtml puts its path in single quotes: an
            // apostrophe in a folder name would otherwise end the attribute early.
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// Blank lines are dropped, so "a\n\nb" gives two divs. The flag is only ever set to true, never
// cleared, which lets a caller pass the same one through many calls and learn whether any of them
// added text.
QString noteLines(const QString& text, bool& content) {
    QString out;
    for (const QString& piece : text.split('\n')) {
        if (!piece.isEmpty()) {
            out += "<div>" + escaped(piece) + "</div>";
            content = true;
        }
    }
    return out;
}

void reportPdfFailure(const QString& path, const QString& reason) {
    const QString title = QObject::tr("PDF Export");
    const QString text =
        QObject::tr("Could not write the PDF file '%1'.").arg(path) + "\n\n" + reason;
    // The reason is appended after arg() has run, so a percent sign in it is not taken for a
    // placeholder.
    qWarning().noquote() << text;
    ApplicationHooks& hooks = GetApplicationHooks();
    if (hooks.showMessage) {
        hooks.showMessage(title, text);
    } else {
        QMessageBox::warning(nullptr, title, text);
    }
}

//! The PDF writer that needs no web engine: Qt's own PDF writer, on the A2 pages of every notes
//! PDF, at a printer's high resolution; the document is made in memory and written whole (a
//! temporary file beside the name, checked to open as a PDF, renamed), never over another file.
wholefile::Outcome printWithoutWebEngine(const QString& html, const QString& pdfPath) {
    // A printer's high resolution for PDF output.
    constexpr int resolution = 1200;
    QByteArray bytes;
    {
        // The inner scope destroys the writer before the buffer, and both before the bytes are
        // passed on, so that the PDF is complete by then.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        QPageLayout layout(notesPdfPageLayout().pageSize(), QPageLayout::Portrait,
                           QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // In full page mode the paintable area is the entire sheet; the 15 mm margins are not
        // taken off it.
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    return wholefile::write(pdfPath, bytes, wholefile::checkPdf, wholefile::Existing::Keep);
}

//! PDFs being printed by the web page: a later export neither takes their name nor their HTML.
QSet<QString>& pendingPdfs() {
    // Holds absolute paths, the form NextNotesPdfPath returns and looks up. No lock guards the
    // set, so exports and print callbacks have to run on the same thread.
    static QSet<QString> pending;
    return pending;
}

} // namespace

// Gives the lowest free name: with notes.pdf on disk and notes(1).pdf still printing, the answer
// is notes(2).pdf. The name is not reserved on disk, which is why the later write is told to keep
// an existing file.
QString ApplicationController::NextNotesPdfPath(const QString& folder) {
    const QDir dir(folder);
    QString path = dir.filePath("notes.pdf");
    auto taken = [](const QString& candidate) {
        // The disk alone is not enough: a PDF being printed lives under a temporary name until it
        // is whole, so its final name does not exist yet.
        return QFileInfo::exists(candidate) ||
               pendingPdfs().contains(QFileInfo(candidate).absoluteFilePath());
    };
    for (int i = 1; taken(path); ++i) {
        path = dir.filePath(QString::asprintf("notes(%d).pdf", i));
    }
    return QFileInfo(path).absoluteFilePath();
}

// Shrinks a picture to fit the page box while keeping its proportions; smaller pictures are never
// enlarged. A file that cannot be loaded gives 0 by 0. Results are cut to whole numbers, not
// rounded.
void ApplicationController::GetImageSizeForPDF(QString& path, int& width, int& height) {
    const bool web = GetApplicationState()->exportPDFViaWebEngine;
    const int boxWidth = web ? 700 : 475;
    const int boxHeight = web ? 979 : 675;
    const QPixmap pixmap(path);
    const int w = pixmap.isNull() ? 0 : pixmap.width();
    const int h = pixmap.isNull() ? 0 : pixmap.height();
    width = w;
    height = h;
    if (w > boxWidth) {
        width = boxWidth;
        height = static_cast<int>(static_cast<float>(h) / static_cast<float>(w) *
                                  static_cast<float>(boxWidth));
        // Fitting the width can still leave the picture too tall, so the height is fitted second.
        // For the web box, 1400x2100 first becomes 700x1050, then 652x979.
        if (height > boxHeight) {
            width = static_cast<int>(static_cast<float>(boxWidth) / static_cast<float>(height) *
                                     static_cast<float>(boxHeight));
            height = boxHeight;
        }
    } else if (h > boxHeight) {
        height = boxHeight;
        // Reached only when the width already fits: 600x1200 in the web box becomes 489x979.
        width = static_cast<int>(static_cast<float>(w) / static_cast<float>(h) *
                                 static_cast<float>(boxHeight));
    }
}

// Returns one section per playlist item that has something to show. Without annotations, each
// non-empty note gets its own header; with them, each annotated frame gets a header, its pictures
// and then its note.
QString ApplicationController::_notesPdfHtml(bool annotations) {
    ApplicationState* state = GetApplicationState();
    ServiceHooks& hooks = GetServiceHooks();
    // Frames, timecodes and feet of each item are counted as its own clock counts them.
    auto timeText = [&hooks](int frame, unsigned int id, double fps, int style) {
        return callHook(hooks.frameTimeString, QString(), frame, id, fps, style);
    };
    auto header = [&](const NotesPdfItem& item, int frame) {
        QString left;
        QString timecode;
        QString feet;
        if (item.audioOnly) {
            left = tr("Time: %1s").arg(timeText(frame, item.id, 0.0, 0));
        } else {
            left = tr("Frame: %1").arg(timeText(frame, item.id, item.fps, 5));
        }
        // Audio-only items and items of type 2 get neither timecode nor feet. Their right-hand
        // cell is still written, but empty, when either setting is on.
        if (!item.audioOnly && item.type != 2) {
            timecode = tr("Timecode: %1").arg(timeText(frame, item.id, item.fps, 2));
            feet = tr("Feet: %1").arg(timeText(frame, item.id, item.fps, 3));
        }
        QString out = "<br><table cellspacing='0' width='99%'><tr><td style='text-align:left'>" +
                      left + "</td>";
        if (state->showTimecodeInPDF || state->showFeetInPDF) {
            QString right;
            if (state->showTimecodeInPDF) {
                right = timecode;
            }
            if (state->showFeetInPDF) {
                if (!right.isEmpty()) {
                    right += " ";
                }
                right += feet;
            }
            out += "<td style='text-align:right'>" + right + "</td>";
        }
        return out + "</tr></table>";
    };

    QString html = "<style TYPE='text/css'>.breakhere {page-break-before: always}"
                   ".dontbreakhere {page-break-inside: avoid}</style>";
    // The store's lock first, then the playlist's.
    callHook(hooks.lockAnnotationStore);
    // Both locks are released by hand at the end, so nothing in between may return early; skipping
    // an item with continue is fine.
    hooks.lockPlaylist();
    const std::vector<NotesPdfItem> items =
        callHook(hooks.notesPdfItems, std::vector<NotesPdfItem>());
    // Page breaks go between printed sections only. If the first item has no notes and the next
    // two do, the second starts without a break and the third with one.
    bool contributed = false;
    for (const NotesPdfItem& item : items) {
        if (item.isSequence) {
            continue;
        }
        bool content = false;
        QString section = contributed ? "<p class='breakhere'>" : "";
        section += "<h2>" + escaped(item.name) + "</h2>";
        if (!annotations) {
            const std::vector<int> frames =
                callHook(hooks.notatedFrames, std::vector<int>(), item.id);
            for (const int frame : frames) {
                const QStringList notes =
                    callHook(hooks.mireloNotes, QStringList(), item.id, frame);
                for (const QString& note : notes) {
                    if (!note.isEmpty()) {
                        section += header(item, frame) + noteLines(note, content);
                    }
                }
            }
        } else {
            const std::vector<int> frames = hooks.annotatedFrames
                                                ? hooks.annotatedFrames(item.id, true, false)
                                                : std::vector<int>();
            bool placedCameraOrLayer = false;
            for (const int frame : frames) {
                section += "<div class='dontbreakhere'>" + header(item, frame);
                // True while the block that must not be split across pages is unclosed. The first
                // picture closes it, keeping the header with that picture while later ones may
                // move to the next page.
                bool open = true;
                const SavedFrameImages images = hooks.savedFrameImages
                                                    ? hooks.savedFrameImages(item.id, frame)
                                                    : SavedFrameImages();
                // The path is taken by value because GetImageSizeForPDF wants a reference it could
                // modify, while the callers hold const strings.
                auto place = [&](QString path, bool breakBefore) {
                    int width = 0;
                    int height = 0;
                    GetImageSizeForPDF(path, width, height);
                    section += breakBefore ? "<br>" : "";
                    section += "<div style='text-align:center'><img src='" + escaped(path) +
                               "' width=" + QString::number(width) +
                               " height=" + QString::number(height) + "/></div>";
                    if (open) {
                        section += "</div>";
                        open = false;
                    }
                    // Any placed path counts as content, even when the picture could not be loaded
                    // and is written with size 0.
                    content = true;
                };
                int placed = 0;
                for (const QString& path : images.camera) {
                    if (!path.isEmpty()) {
                        place(path, placed++ > 0);
                        placedCameraOrLayer = true;
                    }
                }
                // Counting starts again for the layers, so the first layer picture gets no line
                // break before it, just like the first camera picture.
                placed = 0;
                for (const QString& path : images.layer) {
                    if (!path.isEmpty()) {
                        place(path, placed++ > 0);
                        placedCameraOrLayer = true;
                    }
                }
                if (!images.plain.isEmpty()) {
                    place(images.plain, placedCameraOrLayer);
                }
                // A frame without pictures leaves the block unclosed; it has to end here, before
                // the note is added.
                if (open) {
                    section += "</div>";
                }
                if (hooks.frameNote) {
                    if (const std::optional<QString> note = hooks.frameNote(item.id, frame)) {
                        section += noteLines(*note, content);
                    }
                }
            }
        }
        // Headers alone do not count: an item whose frames gave no pictures and no note text is
        // left out, title included.
        if (content) {
            html += section;
            contributed = true;
        }
    }
    hooks.unlockPlaylist();
    callHook(hooks.unlockAnnotationStore);
    return html;
}

// Returns the path only when the PDF was written before returning. An empty string means failure
// or that the web engine is still printing; the written callback, when given, gets the final
// result in either case.
std::string ApplicationController::_exportPdf(bool annotations, PdfWritten written) {
    ServiceHooks& hooks = GetServiceHooks();
    QString folder = hooks.setupSaveFrameFolder
                         ? hooks.setupSaveFrameFolder()
                         : QString::fromStdString(GetApplicationState()->saveFrameFolder);
    if (folder.isEmpty()) {
        folder = GetKorvalaTempPath();
    }
    QDir().mkpath(folder);
    const QString pdfPath = NextNotesPdfPath(folder);
    const QString html = _notesPdfHtml(annotations);
    // Captures by value, since the web engine's callback may run after this function has returned.
    auto finish = [pdfPath, written](const wholefile::Outcome& outcome) {
        if (!outcome) {
            reportPdfFailure(pdfPath, outcome.reason);
        }
        if (written) {
            written(outcome ? pdfPath.toStdString() : std::string());
        }
    };

    if (GetApplicationState()->exportPDFViaWebEngine) {
        static int serial = 0;
        ++serial;
        // The plain name serves when nothing is being printed. A second export started during the
        // first gets a numbered file, such as korvala-pdf-2.html, so it does not overwrite HTML
        // still being read.
        const QString htmlPath =
            GetKorvalaTempPath() + (pendingPdfs().isEmpty()
                                        ? QString("/korvala-pdf.html")
                                        : QString("/korvala-pdf-%1.html").arg(serial));
        QFile file(htmlPath);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ok = ok && file.write((html + "\n").toUtf8()) >= 0;
        file.close();
        // Checked after closing, because buffered data may reach the disk only then and a full
        // disk would show up here.
        ok = ok && file.error() == QFileDevice::NoError;
        // The web engine prints to a temporary file beside the name, which takes the name once
        // it opens as a whole PDF.
        auto pending = std::make_shared<wholefile::Pending>(pdfPath);
        // The temporary file is created last, so none is made when the HTML could not be written
        // or no printer is installed. Any failure here falls through to the direct writer below.
        if (ok && hooks.printHtmlToPdf && pending->createForWriter()) {
            // Entered before the call, so a printer that answers at once finds the name there to
            // remove.
            pendingPdfs().insert(pdfPath);
            hooks.printHtmlToPdf(
                pending->temporaryPath(), htmlPath, [pdfPath, html, finish, pending](bool done) {
                    pendingPdfs().remove(pdfPath);
                    if (done) {
                        const wholefile::Outcome outcome =
                            pending->commit(wholefile::checkPdf, wholefile::Existing::Keep);
                        if (outcome) {
                            finish(outcome);
                            return;
                        }
                        qWarning().noquote() << "The web engine's PDF" << pdfPath
                                             << "is not whole:" << outcome.reason;
                    }
                    // Reached when printing failed or when the result could not be committed. The
                    // temporary file goes first, then the kept HTML is printed again without
                    // collecting the notes a second time.
                    pending->discard();
                    // The web engine could not print it (its printer says why in the log): the
                    // writer that needs no web engine does.
                    finish(printWithoutWebEngine(html, pdfPath));
                });
            return {};
        }
    }

    const wholefile::Outcome outcome = printWithoutWebEngine(html, pdfPath);
    // Runs the written callback before this function returns, so a caller sees the callback first
    // and the return value second.
    finish(outcome);
    return outcome ? pdfPath.toStdString() : std::string();
}

std::string ApplicationController::ExportNotesToPDF(PdfWritten written) {
    return _exportPdf(false, std::move(written));
}

std::string ApplicationController::ExportAnnotationsAndNotesToPDF(PdfWritten written) {
    return _exportPdf(true, std::move(written));
}
