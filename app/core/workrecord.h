#pragma once

// The record of a run, beside the settings file and named by the run
// ("DuruvaDezira.<run>.run", `wholefile::runName`): made when the window is up, it says where
// the run last put unsaved work (an auto-save, or the save made when the system asked the
// program to end) and which copies in progress the run has beside the files it writes; it is
// removed when the run ends through its own close. The run holds a lock on a file of its own
// beside it ("DuruvaDezira.<run>.lock") while it lives. A record whose lock nobody holds is a
// run that did not end that way: its copies are removed and its work is offered back. Runs on
// one home, each with its own runtime folder, keep their records apart.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace workrecord {

struct Record {
    bool present = false;
    //! The run's name; empty for the record of an earlier version of the program.
    QString run;
    //! The session file that holds the run's latest unsaved work; empty when none was written.
    QString work;
    QDateTime writtenAt;
    //! "SIGTERM" or "SIGINT" when the system ended the run; empty after a crash or a kill.
    QString endedBy;
    //! The copies in progress the run had when it last wrote the record.
    QStringList copies;
};

//! The settings file of the user ("DuruvaDezira.ini").
QString settingsFile();
//! This run's record file.
QString recordFile();

//! The records of the runs that ended without their own close, newest work first, after their
//! copies in progress, their records and locks were removed; then this run's (empty) record is
//! written, on a thread of its own (every later change and end() wait for that write), and the
//! copies in progress of every whole-file write are noted in it from then on.
std::vector<Record> begin();
//! The run's unsaved work is now in `path`.
void noteWork(const QString& path, const QDateTime& at);
//! The system asked the run to end with this signal.
void noteEndedBy(const QString& signal);
//! The run ends through its own close: its record and lock go.
void end();
//! The record as this run last wrote it.
Record current();

//! Whether the record of another run, living or ended, names `path` as its work: a run on the
//! same home that wrote its auto-save there.
bool isAnotherRunsWork(const QString& path);

//! The second place for the run's unsaved work, when the auto-save folder refuses it: the
//! run's own folder in the user's data folder (made when missing).
QString ownWorkFolder();

} // namespace workrecord
