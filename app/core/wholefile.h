#pragma once

// Files written whole or not at all: everything the program writes for a person (session files,
// saved frames, notes PDFs, exported timelines) goes to a temporary file beside its final name,
// is flushed to disk and checked, and only then takes the final name. A write that fails leaves
// no temporary file and says why in the system's own words ("No space left on device").

#include <QByteArray>
#include <QDateTime>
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

//! Whether a copy in progress is told to the copy ledger (`setCopyLedger`). The run's record,
//! which holds the ledger, is not: its copies are known by the run's name in theirs.
enum class Noted { Yes, No };

//! A temporary file beside `path` that becomes `path` when `commit` succeeds; the destructor
//! removes it otherwise. Its name is `path`, the program's mark and the run's name and a number
//! ("review.mvs.~mirelo-mfz3k2a1-4811-3", `copyName`), which no person gives a file. For
//! writers that want a file name (printers, helpers): they write to `temporaryPath()`.
class Pending {
public:
    explicit Pending(const QString& path, Noted noted = Noted::Yes);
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
    //! Flushes the temporary file to disk (unless `flush` is false: a file whose loss with the
    //! machine's power costs nothing), checks it and gives it the final name.
    Outcome commit(const Check& check = {}, Existing existing = Existing::Replace,
                   bool flush = true);
    //! Removes the temporary file now.
    void discard();

private:
    bool fail(const QString& reason);
    void forget();

    QString final;
    QString temporary;
    QString why;
    int fd = -1;
    bool committed = false;
    Noted noted;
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

//! This run's name: when it started (milliseconds since 1970, base 36) and its process id
//! ("mfz3k2a1-4811"). Copies in progress and the run's record carry it.
const QString& runName();
//! When the run of that name started; invalid for a text that is no run's name.
QDateTime runStart(const QString& run);

//! Told of every copy in progress (of `Noted::Yes`): with `inProgress` true before it is made,
//! false once it took its final name or was removed. Empty: nobody is told.
using CopyLedger = std::function<void(const QString& copy, bool inProgress)>;
void setCopyLedger(CopyLedger ledger);

//! The name of the program's copy number `number` of `path` made by the run `run`.
QString copyName(const QString& path, const QString& run, int number);
//! The run that made the copy `path`, from its name; empty when the name is not of that form.
QString copyRun(const QString& path);

//! Removes `path` when it is a copy in progress that the run `run`, which has ended, left: a
//! file (no link, no folder) of the program's form whose name holds that run, last written
//! since the run began. True when it is gone (or was never made).
bool removeUnfinishedCopy(const QString& path, const QString& run);
//! The copies of the program's form that the run `run` left beside `path`, removed as
//! `removeUnfinishedCopy` removes one; the paths removed.
QStringList removeUnfinishedCopiesBeside(const QString& path, const QString& run);

} // namespace wholefile
