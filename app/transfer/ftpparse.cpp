#include "app/transfer/ftpparse.h"

#include <climits>
#include <ctime>

namespace {

const char* const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                "jul", "aug", "sep", "oct", "nov", "dec"};

// Days from 1970-01-01 to the date (proleptic Gregorian); months and days beyond their range
// carry over arithmetically.
long long daysFromCivil(long long year, long long month, long long day) {
    year += month / 12;
    month %= 12;
    if (month < 0) {
        month += 12;
        --year;
    }
    // Days to the first of the month, then the day of the month.
    const long long m = month + 1; // 1..12
    const long long y = m <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (m + 9) % 12;
    const long long doy = (153 * mp + 2) / 5;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (day - 1);
}

long dateSeconds(long long year, long long month, long long day) {
    return static_cast<long>(daysFromCivil(year, month, day) * 86400);
}

long yearOf(long now) {
    const std::time_t t = now;
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts.tm_year + 1900L;
}

// The year of a line that shows no year: the first from last year on whose date lies less
// than 350 days before `now`, or after it.
long guessedDate(long now, long month, long day) {
    const long current = yearOf(now);
    for (long year = current - 1; year < current + 100; ++year) {
        const long date = dateSeconds(year, month, day);
        if (date > now - 30240000L) {
            return date;
        }
    }
    return 0;
}

// A decimal number of the whole field; false when it is empty, holds a non-digit or does not
// fit a long.
bool number(const char* text, int length, long& value) {
    if (length <= 0) {
        return false;
    }
    long result = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        const int digit = text[i] - '0';
        if (result > (LONG_MAX - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// The dates and times a server can mean: a field outside them makes the line no entry, as a
// non-digit does, and keeps the seconds within a long. A day up to 31 in a shorter month moves
// on into the next.
bool validDay(long day) {
    return day >= 1 && day <= 31;
}

bool validYear(long year) {
    return year >= 1 && year <= 9999;
}

bool validTime(long hour, long minute) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

int month(const char* text, int length) {
    if (length != 3) {
        return -1;
    }
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i) {
            const char lower = months[m][i];
            same = text[i] == lower || text[i] == lower - 'a' + 'A';
        }
        if (same) {
            return m;
        }
    }
    return -1;
}

bool eplf(ftpparse_file* out, char* line, int length) {
    int i = 1;
    for (int start = 1; i < length; ++i) {
        if (line[i] == '\t') {
            out->name = line + i + 1;
            out->nameLength = length - i - 1;
            return true;
        }
        if (line[i] != ',') {
            continue;
        }
        const char* fact = line + start;
        const int factLength = i - start;
        long value = 0;
        if (factLength > 0) {
            switch (fact[0]) {
                case '/':
                    out->mayBeFolder = 1;
                    break;
                case 'r':
                    out->mayBeFile = 1;
                    break;
                case 's':
                    if (number(fact + 1, factLength - 1, value)) {
                        out->sizeType = 1;
                        out->size = value;
                    }
                    break;
                case 'm':
                    if (number(fact + 1, factLength - 1, value)) {
                        out->timeType = 1;
                        out->time = value;
                    }
                    break;
                case 'i':
                    out->idType = 1;
                    out->id = line + start + 1;
                    out->idLength = factLength - 1;
                    break;
                default:
                    break;
            }
        }
        start = i + 1;
    }
    return false;
}

struct Field {
    int start = 0;
    int length = 0;
};

// The next field from `pos` (spaces skipped); false at the end of the line.
bool nextField(const char* line, int length, int& pos, Field& field) {
    while (pos < length && line[pos] == ' ') {
        ++pos;
    }
    if (pos >= length) {
        return false;
    }
    field.start = pos;
    while (pos < length && line[pos] != ' ') {
        ++pos;
    }
    field.length = pos - field.start;
    return true;
}

bool unixLine(ftpparse_file* out, char* line, int length, long now) {
    switch (line[0]) {
        case 'd':
            out->mayBeFolder = 1;
            break;
        case '-':
            out->mayBeFile = 1;
            break;
        case 'l':
            out->mayBeFolder = 1;
            out->mayBeFile = 1;
            break;
        default:
            break;
    }
    int pos = 0;
    Field field;
    if (!nextField(line, length, pos, field) || !nextField(line, length, pos, field)) {
        return false; // permissions, link count
    }
    const bool noOwner = field.length == 6 && line[field.start] == 'f';
    if (!noOwner && !nextField(line, length, pos, field)) {
        return false;
    }
    long size = 0;
    bool sizeRead = false;
    int monthIndex = -1;
    while (monthIndex < 0) {
        if (!nextField(line, length, pos, field)) {
            return false;
        }
        monthIndex = month(line + field.start, field.length);
        if (monthIndex < 0) {
            // A number replaces the tentative size; an owner or group name is passed over.
            long value = 0;
            sizeRead = number(line + field.start, field.length, value);
            if (sizeRead) {
                size = value;
            }
        }
    }
    // The field before the month is the size: anything but digits there is no entry.
    if (!sizeRead) {
        return false;
    }
    long day = 0;
    if (!nextField(line, length, pos, field) || !number(line + field.start, field.length, day) ||
        !validDay(day)) {
        return false;
    }
    if (!nextField(line, length, pos, field) || field.length < 4) {
        return false;
    }
    const char* when = line + field.start;
    const int colon = field.length == 4 && when[1] == ':'   ? 1
                      : field.length == 5 && when[2] == ':' ? 2
                                                            : -1;
    if (colon > 0) {
        long hour = 0;
        long minute = 0;
        if (!number(when, colon, hour) || !number(when + colon + 1, 2, minute) ||
            !validTime(hour, minute)) {
            return false;
        }
        const long date = guessedDate(now, monthIndex, day);
        out->timeType = 2;
        out->time = date + hour * 3600 + minute * 60;
    } else {
        long year = 0;
        if (!number(when, field.length, year) || !validYear(year)) {
            return false;
        }
        out->timeType = 3;
        out->time = dateSeconds(year, monthIndex, day);
    }
    // The name: the rest of the line after the space that ends the time-or-year field.
    if (pos >= length - 1) {
        return false;
    }
    out->name = line + pos + 1;
    out->nameLength = length - pos - 1;
    out->sizeType = 1;
    out->size = size;
    if (line[0] == 'l') {
        for (int i = 0; i + 4 <= out->nameLength; ++i) {
            if (out->name[i] == ' ' && out->name[i + 1] == '-' && out->name[i + 2] == '>' &&
                out->name[i + 3] == ' ') {
                out->nameLength = i;
                break;
            }
        }
    }
    if ((line[1] == ' ' || line[1] == '[') && out->nameLength > 3 && out->name[0] == ' ' &&
        out->name[1] == ' ' && out->name[2] == ' ') {
        out->name += 3;
        out->nameLength -= 3;
    }
    return true;
}

// Reads digits from `pos` up to `stop` (or a space when `stop` is 0); false at the end of the
// line or on a non-digit.
bool numberUpTo(const char* line, int length, int& pos, char stop, long& value) {
    const int start = pos;
    while (pos < length && line[pos] != stop && !(stop == 0 && line[pos] == ' ')) {
        ++pos;
    }
    if (pos >= length) {
        return false;
    }
    return number(line + start, pos - start, value);
}

void skipSpaces(const char* line, int length, int& pos) {
    while (pos < length && line[pos] == ' ') {
        ++pos;
    }
}

bool vmsLine(ftpparse_file* out, char* line, int length) {
    int semicolon = 0;
    while (line[semicolon] != ';') {
        ++semicolon;
    }
    out->name = line;
    out->nameLength = semicolon;
    if (semicolon > 4 && line[semicolon - 4] == '.' && line[semicolon - 3] == 'D' &&
        line[semicolon - 2] == 'I' && line[semicolon - 1] == 'R') {
        out->nameLength -= 4;
        out->mayBeFolder = 1;
    } else {
        out->mayBeFile = 1;
    }
    int pos = semicolon;
    while (pos < length && line[pos] != ' ') {
        ++pos;
    }
    skipSpaces(line, length, pos);
    while (pos < length && line[pos] != ' ') {
        ++pos; // the size
    }
    skipSpaces(line, length, pos);
    long day = 0;
    long year = 0;
    long hour = 0;
    long minute = 0;
    if (!numberUpTo(line, length, pos, '-', day)) {
        return false;
    }
    const int monthStart = ++pos;
    while (pos < length && line[pos] != '-') {
        ++pos;
    }
    if (pos >= length) {
        return false;
    }
    const int monthIndex = month(line + monthStart, pos - monthStart);
    if (monthIndex < 0) {
        return false;
    }
    ++pos;
    if (!numberUpTo(line, length, pos, 0, year)) {
        return false;
    }
    skipSpaces(line, length, pos);
    if (!numberUpTo(line, length, pos, ':', hour)) {
        return false;
    }
    const int minuteStart = ++pos;
    while (pos < length && line[pos] != ':' && line[pos] != ' ') {
        ++pos;
    }
    if (!number(line + minuteStart, pos - minuteStart, minute) || !validDay(day) ||
        !validYear(year) || !validTime(hour, minute)) {
        return false;
    }
    out->timeType = 2;
    out->time = dateSeconds(year, monthIndex, day) + hour * 3600 + minute * 60;
    return true;
}

bool dosLine(ftpparse_file* out, char* line, int length) {
    int pos = 0;
    long monthNumber = 0;
    long day = 0;
    long year = 0;
    long hour = 0;
    long minute = 0;
    if (!numberUpTo(line, length, pos, '-', monthNumber)) {
        return false;
    }
    ++pos;
    if (!numberUpTo(line, length, pos, '-', day)) {
        return false;
    }
    ++pos;
    if (!numberUpTo(line, length, pos, 0, year)) {
        return false;
    }
    if (year < 50) {
        year += 2000;
    }
    if (year < 1000) {
        year += 1900;
    }
    skipSpaces(line, length, pos);
    if (!numberUpTo(line, length, pos, ':', hour)) {
        return false;
    }
    const int minuteStart = ++pos;
    while (pos < length && line[pos] != 'A' && line[pos] != 'P') {
        ++pos;
    }
    // A twelve-hour clock.
    if (pos >= length || !number(line + minuteStart, pos - minuteStart, minute) ||
        monthNumber < 1 || monthNumber > 12 || !validDay(day) || !validYear(year) || hour > 12 ||
        !validTime(hour, minute)) {
        return false;
    }
    if (hour == 12) {
        hour = 0;
    }
    if (line[pos] == 'P') {
        hour += 12;
    }
    ++pos;
    if (pos < length && line[pos] == 'M') {
        ++pos;
    }
    skipSpaces(line, length, pos);
    if (pos >= length) {
        return false;
    }
    const int fieldStart = pos;
    while (pos < length && line[pos] != ' ') {
        ++pos;
    }
    if (line[fieldStart] == '<') {
        out->mayBeFolder = 1;
    } else {
        long size = 0;
        if (!number(line + fieldStart, pos - fieldStart, size)) {
            return false;
        }
        out->sizeType = 1;
        out->size = size;
        out->mayBeFile = 1;
    }
    skipSpaces(line, length, pos);
    if (pos >= length) {
        return false;
    }
    out->name = line + pos;
    out->nameLength = length - pos;
    out->timeType = 2;
    out->time = dateSeconds(year, monthNumber - 1, day) + hour * 3600 + minute * 60;
    return true;
}

} // namespace

int ftpparse(ftpparse_file* out, char* line, int length, long now) {
    *out = ftpparse_file();
    if (length < 2) {
        return 0;
    }
    bool found = false;
    switch (line[0]) {
        case '+':
            found = eplf(out, line, length);
            break;
        case 'b':
        case 'c':
        case 'd':
        case 'l':
        case 'p':
        case 's':
        case '-':
            found = unixLine(out, line, length, now);
            break;
        default: {
            bool hasSemicolon = false;
            for (int i = 0; i < length && !hasSemicolon; ++i) {
                hasSemicolon = line[i] == ';';
            }
            if (hasSemicolon) {
                found = vmsLine(out, line, length);
            } else if (line[0] >= '0' && line[0] <= '9') {
                found = dosLine(out, line, length);
            }
            break;
        }
    }
    if (!found) {
        *out = ftpparse_file();
    }
    return found ? 1 : 0;
}

int ftpparse(ftpparse_file* out, char* line, int length) {
    return ftpparse(out, line, length, static_cast<long>(std::time(nullptr)));
}
