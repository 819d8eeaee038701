#include "app/orvane/orvanehelper.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

//! A service date: "YYYY-MM-DD", optionally "THH:MM:SS", fractions, then "Z" or "+HHMM" /
//! "+HH:MM". Invalid when the text is none.
struct ServiceDate {
    QDate date;
    QDateTime utc;
};

ServiceDate readServiceDate(const QString& text) {
    static const QRegularExpression format(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?(Z|([+-])(\d{2}):?(\d{2}))?)?$)"));
    const QRegularExpressionMatch match = format.match(text.trimmed());
    ServiceDate read;
    if (!match.hasMatch()) {
        return read;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time = match.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                   match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) {
        return read;
    }
    int offset = 0;
    if (!match.captured(8).isEmpty()) {
        offset = (match.captured(9).toInt() * 3600 + match.captured(10).toInt() * 60) *
                 (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    read.date = date;
    read.utc = QDateTime(date, time, Qt::UTC).addSecs(-offset);
    return read;
}

} // namespace

QString orvaneQuotedLiteral(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return escaped;
}

bool isOrvaneId(const QString& id) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]+$"));
    return allowed.match(id).hasMatch();
}

QString jsonSafeString(QString& text) {
    QString safe = text;
    safe.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    safe.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return safe;
}

QString parseTime(QString& text) {
    const ServiceDate read = readServiceDate(text);
    if (!read.date.isValid()) {
        return QString();
    }
    return QString::asprintf("%02d/%02d/%02d", read.date.day(), read.date.month(),
                             read.date.year() % 100);
}

long timeToEpoch(QString& text) {
    const ServiceDate read = readServiceDate(text);
    return read.utc.isValid() ? static_cast<long>(read.utc.toSecsSinceEpoch()) : 0;
}
