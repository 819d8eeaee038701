#pragma once

// The record of a run, beside the settings file: made when the window is up, it says where the
// run last put unsaved work (an auto-save, or the save made when the system asked the program
// to end) and is removed when the run ends through its own close. A record found at the next
// start is a run that did not end that way: its work is offered back.

#include <QDateTime>
#include <QString>

namespace workrecord {

struct Record {
    bool present = false;
    //! The session file that holds the run's latest unsaved work; empty when none was written.
    QString work;
    QDateTime writtenAt;
    //! "SIGTERM" or "SIGINT" when the system ended the run; empty after a crash or a kill.
    QString endedBy;
};

//! The settings file of the user ("DuruvaDezira.ini").
QString settingsFile();
//! The record's file.
QString recordFile();

//! The previous run's record, then this run's (empty) record is written, on a thread of its own
//! (every later change and end() wait for that write). An interrupted write's copies beside the
//! record are to be removed before, not while that write runs.
Record begin();
//! The run's unsaved work is now in `path`.
void noteWork(const QString& path, const QDateTime& at);
//! The system asked the run to end with this signal.
void noteEndedBy(const QString& signal);
//! The run ends through its own close: no record stays.
void end();
//! The record as this run last wrote it.
const Record& current();

} // namespace workrecord
