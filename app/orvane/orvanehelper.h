#pragma once

// The tracking-service client's small shared functions: texts put into query expressions, note
// text for publishing, the service's dates.

#include <QString>

//! The text for a quoted literal of a query expression: backslash and double quote each get a
//! backslash before them.
QString orvaneQuotedLiteral(const QString& text);
//! An id that may stand in a query expression: one or more letters, digits or dashes.
bool isOrvaneId(const QString& id);

//! Note text as a published note's "content": line feeds become "<br>", tabs four blanks; the
//! JSON writer escapes the rest.
QString jsonSafeString(QString& text);
//! A date of the service ("2024-03-05T10:20:30+0100") as "05/03/24", the day as written; ""
//! when it is none.
QString parseTime(QString& text);
//! The same date in seconds since 1970 (its offset applied; none given is UTC); 0 when it is
//! none.
long timeToEpoch(QString& text);
