#pragma once

// Files written whole or not at all: everything the program writes for a person (session files,
// saved frames, notes PDFs, exported timelines) goes to a temporary file beside its final name,
// is flushed to disk and checked, and only then takes the final name. A write that fails leaves
// no temporary file and says why in the system's own words ("No space left on device").

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace wholefile {

//! How a write ended: written, or the reason it was not.
struct Outcome {
    bool written = false;
    QString reason;
    explicit operator bool() const { return written; }
};

//! Looks at a complete temporary file before it takes its final name: an empty text when it
//! is good, else what is wrong with it.
using Check = std::function<QString(const QString& temporaryPath)>;

enum class Existing {
    Replace, //!< the new file replaces one of the same name (sessions, timelines)
    Keep,    //!< a file of the same name that appeared meanwhile is never replaced (frames)
};

//! A temporary file beside `path` ("<name>.XXXXXX", the form every interrupted save of the
//! program and of Qt's own settings leaves) that becomes `path` when `commit` succeeds; the
//! destructor removes it otherwise. For writers that want a file name (printers, helpers):
//! they write to `temporaryPath()`.
class Pending {
public:
    explicit Pending(const QString& path);
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    //! Makes the empty temporary file; false with `reason()` when the folder takes none.
    bool create();
    //! The same for a writer that opens the file by its name (`temporaryPath()`).
    bool createForWriter();
    //! The temporary file's path; empty before `create`.
    const QString& temporaryPath() const { return temporary; }
    const QString& path() const { return final; }
    //! Why the last step failed.
    const QString& reason() const { return why; }
    //! Writes all of `bytes` into the temporary file (made when not yet).
    bool write(const QByteArray& bytes);
    //! Flushes the temporary file to disk, checks it and gives it the final name.
    Outcome commit(const Check& check = {}, Existing existing = Existing::Replace);
    //! Removes the temporary file now.
    void discard();

private:
    bool fail(const QString& reason);

    QString final;
    QString temporary;
    QString why;
    int fd = -1;
    bool committed = false;
};

//! Writes `bytes` to `path` whole: through a temporary file, checked, renamed.
Outcome write(const QString& path, const QByteArray& bytes, const Check& check = {},
              Existing existing = Existing::Replace);

//! The system's words for an error number ("Read-only file system").
QString systemReason(int error);

//! Checks: a PDF that a reader opens with at least one page; an image that decodes.
QString checkPdf(const QString& path);
QString checkImage(const QString& path);
//! A JSON document (an OpenTimelineIO file) that parses.
QString checkJson(const QString& path);

//! The temporary copies an interrupted save left beside `path` ("<name>.XXXXXX"); never
//! `path` itself.
QStringList leftovers(const QString& path);
//! Removes them; the paths removed.
QStringList removeLeftovers(const QString& path);

} // namespace wholefile
