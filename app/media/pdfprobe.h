#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

//! A PDF file is opened first by the helper program "mirelo-pdf-probe" (pdfprobehelper.cpp),
//! which loads it and counts its pages: the PDF library holds one lock for all its documents,
//! so a document it loops on (a page tree naming itself) would hold every later PDF call of the
//! player as well. Past `timeLimitMs` the helper is ended and the file refused. A document
//! held in memory (a stored file decrypted) is handed to the helper on its standard input, as
//! is the password of a protected one: the decrypted bytes never go to disk, nor a password on
//! a command line. The verdict is kept per file (its path, size and modification time) and
//! password, or per document in memory and password, so each is probed once; the cache holds
//! neither the documents nor the passwords, only a digest of them under a key of this run.
namespace PdfProbe {

constexpr int timeLimitMs = 4000;

struct Verdict {
    bool readable = false;
    //! Why it is not, for the person ("... did not open within 4 s").
    QString reason;
};

//! The verdict on the file at `path`, probing it when it has none yet (waiting at most
//! `timeLimitMs` for the helper; on the GUI thread the window's events go on meanwhile, the
//! user's input waiting). A helper that cannot be found or started refuses nothing: the
//! file is then opened as before, and the reason logged once. With the document's password the
//! helper opens it as the player will (a page tree it loops on is read only past the password);
//! without it, or with a wrong one, a protected document is readable: its open asks for one.
Verdict check(const QString& path, const QByteArray& password = QByteArray());
//! The same for the document `bytes` held in memory, read from the file `name`.
Verdict check(const QByteArray& bytes, const QString& name,
              const QByteArray& password = QByteArray());
//! The verdict the helper's run gives: its output (its reason on its last line, before it what
//! the library printed), whether it ended by itself and its exit code, for the file `name`.
Verdict verdictOf(const QByteArray& output, bool normalExit, int exitCode, const QString& name);
//! Forgets the verdicts kept, so the next check of every file probes it again.
void forgetVerdicts();
//! Where the helper is looked for: beside the program, then where the build put it.
QStringList searchPaths();

} // namespace PdfProbe
