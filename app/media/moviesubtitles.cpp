/*
 * Turns SubRip or WebVTT text into `subtitleCues` and finds the cue for a frame. The text is
 * normalised to "\n" line ends, split into blocks at blank lines, and each block with an arrow
 * line becomes one cue with its times in seconds. SubtitleTextForFrame converts a frame to seconds
 * with the item's `fps`, so a cue can be shown only once the rate is known.
 */
#include "app/media/movie.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTextStream>

namespace {

// The blank line may hold spaces or tabs. The expression is static, so it is compiled once.
const QRegularExpression& blockSeparator() {
    static const QRegularExpression expression("\n[ \t]*\n");
    return expression;
}

const QRegularExpression& tagExpression() {
    static const QRegularExpression expression("<[^>]*>");
    return expression;
}

const QRegularExpression& braceExpression() {
    static const QRegularExpression expression("\\{[^}]*\\}");
    return expression;
}

//! A decimal integer in the 32-bit range, else 0.
int toIntOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

bool Movie::ParseSubtitleFile(QString const& path, QString label, bool stripTags) {
    QFile file(path);
    // A file that cannot be opened leaves the earlier cues and track id in place.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    const QString contents = stream.readAll();
    file.close();
    return ParseSubtitleString(contents, label, stripTags);
}

// Replaces all earlier cues. It returns true even when no block held a cue, so success does not
// mean there is text to show.
bool Movie::ParseSubtitleString(QString text, QString label, bool stripTags) {
    subtitleCues.clear();
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    // The pair goes first: replacing "\r" alone would turn "\r\n" into two line ends and split a
    // block after every line.
    text.replace("\r\n", "\n");
    text.replace("\r", "\n");
    const QStringList blocks = text.split(blockSeparator(), Qt::SkipEmptyParts);
    for (const QString& block : blocks) {
        const QStringList lines = block.split("\n", Qt::KeepEmptyParts);
        if (lines.isEmpty()) {
            continue;
        }
        const QString first = lines.first().trimmed();
        if (first.startsWith("WEBVTT") || first.startsWith("NOTE") || first.startsWith("STYLE") ||
            first.startsWith("REGION")) {
            continue;
        }
        int timing = -1;
        // The arrow line need not be first: a cue number or name may precede it, or an empty line
        // left over from several blank ones.
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains("-->")) {
                timing = i;
                break;
            }
        }
        if (timing < 0) {
            continue;
        }
        const QStringList parts = lines[timing].split("-->", Qt::KeepEmptyParts);
        // The last word before the arrow and the first one after it are the times, so settings
        // behind the end time are dropped: "00:04.000 align:start" gives "00:04.000".
        const QStringList startSections = parts[0].trimmed().split(' ');
        const QStringList endSections =
            parts.size() > 1 ? parts[1].trimmed().split(' ') : QStringList{QString()};
        SubtitleCue cue;
        cue.start = parseSubtitleTimestamp(startSections.last());
        cue.end = parseSubtitleTimestamp(endSections.first());
        cue.text = lines.mid(timing + 1).join("\n").trimmed();
        if (stripTags) {
            cue.text = stripSubtitleTags(cue.text);
        }
        subtitleCues.append(cue);
    }
    subtitleTrackId = label;
    return true;
}

double Movie::parseSubtitleTimestamp(QString const& text) {
    QString value = text.trimmed();
    // SubRip writes the fraction after a comma. "01:02:03,500" gives 3600 + 120 + 3.5 = 3723.5 and
    // "02:03.5" gives 123.5; any other number of parts gives 0.
    value.replace(",", ".");
    const QStringList parts = value.split(":", Qt::KeepEmptyParts);
    auto seconds = [](const QString& part) {
        bool ok = false;
        const double out = part.toDouble(&ok);
        return ok ? out : 0.0;
    };
    if (3 == parts.size()) {
        return toIntOrZero(parts[0]) * 3600.0 + toIntOrZero(parts[1]) * 60.0 + seconds(parts[2]);
    }
    if (2 == parts.size()) {
        return toIntOrZero(parts[0]) * 60.0 + seconds(parts[1]);
    }
    return 0.0;
}

QString Movie::stripSubtitleTags(QString text) {
    // Tags go before the entities are decoded, so "&lt;i&gt;" survives as the visible text "<i>".
    text.remove(tagExpression());
    text.remove(braceExpression());
    text.replace("&lt;", "<");
    text.replace("&gt;", ">");
    text.replace("&quot;", "\"");
    text.replace("&#39;", "'");
    text.replace("&apos;", "'");
    text.replace("&nbsp;", " ");
    // Last, so that "&amp;lt;" becomes "&lt;" and is not decoded a second time to "<".
    text.replace("&amp;", "&");
    return text.trimmed();
}

QString Movie::SubtitleTextForFrame(int frame) {
    if (!(fps > 0.0F)) {
        return QString();
    }
    const double t = static_cast<double>(frame) / static_cast<double>(fps);
    for (const auto& cue : subtitleCues) {
        // The end is exclusive: at 24 frames a second frame 48 is 2.0 s, where a cue from 1 to 2
        // is over and one starting at 2 shows. When cues overlap, the earlier one in the file
        // wins.
        if (cue.start <= t && t < cue.end) {
            return cue.text;
        }
    }
    return QString();
}
