#include "app/transfer/hlsdownload.h"

namespace {

qint64 hlsNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

void HlsDownload::onManifestBody(const QByteArray& body, const QUrl& playlistUrl, int depth) {
    const QString text = QString::fromUtf8(body);
    if (!text.contains(QLatin1String("#EXTM3U"))) {
        fail(0, false, QStringLiteral("not an HLS playlist (no #EXTM3U)"));
        return;
    }
    QString error;
    if (depth == 0 && text.contains(QLatin1String("#EXT-X-STREAM-INF"))) {
        QUrl variant;
        if (!parseMasterAndPickVariant(text, playlistUrl, variant, error)) {
            fail(0, false, error);
            return;
        }
        log(QStringLiteral("master playlist -> variant %1").arg(loggableUrl(variant)));
        fetchManifest(variant, 1);
        return;
    }
    if (!parseMediaPlaylist(text, playlistUrl, error)) {
        fail(0, false, error);
        return;
    }
    if (segmentCount() == 0) {
        fail(0, false, QStringLiteral("playlist contained no segments"));
        return;
    }
    if (!_sawEndList && !config().allowLiveSnapshot) {
        fail(0, false,
             QStringLiteral("live playlist (no #EXT-X-ENDLIST); set allowLiveSnapshot to download "
                            "the current snapshot"));
        return;
    }
    log(QStringLiteral("media playlist: %1 segment(s) endlist=%2")
            .arg(segmentCount())
            .arg(_sawEndList ? QStringLiteral("yes") : QStringLiteral("no")));
    beginSegments();
}

QMap<QString, QString> HlsDownload::parseAttributes(const QString& line) {
    QMap<QString, QString> map;
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return map;
    }
    const QString rest = line.mid(colon + 1);
    const int n = static_cast<int>(rest.size());
    int pos = 0;
    while (pos < n) {
        const int eq = rest.indexOf(QLatin1Char('='), pos);
        if (eq < 0) {
            break;
        }
        const QString key = rest.mid(pos, eq - pos).trimmed().toUpper();
        int scan = eq + 1;
        QString value;
        if (scan < n && rest.at(scan) == QLatin1Char('"')) {
            const int close = rest.indexOf(QLatin1Char('"'), scan + 1);
            if (close < 0) {
                map[key] = rest.mid(scan + 1);
                break;
            }
            value = rest.mid(scan + 1, close - scan - 1);
            scan = close + 1;
        } else {
            const int comma = rest.indexOf(QLatin1Char(','), scan);
            value = (comma < 0 ? rest.mid(scan) : rest.mid(scan, comma - scan)).trimmed();
            scan = comma < 0 ? n : comma;
        }
        map[key] = value;
        const int comma = rest.indexOf(QLatin1Char(','), scan);
        if (comma < 0) {
            break;
        }
        pos = comma + 1;
    }
    return map;
}

bool HlsDownload::parseMasterAndPickVariant(const QString& text, const QUrl& masterUrl,
                                            QUrl& variantUrl, QString& error) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    qint64 best = -1;
    QUrl chosen;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith(QLatin1String("#EXT-X-STREAM-INF"))) {
            continue;
        }
        const qint64 bw = hlsNumber(parseAttributes(line).value(QStringLiteral("BANDWIDTH")));
        QString uri;
        for (int j = i + 1; j < lines.size(); ++j) {
            const QString candidate = lines[j].trimmed();
            if (!candidate.isEmpty() && !candidate.startsWith(QLatin1Char('#'))) {
                uri = candidate;
                break;
            }
        }
        if (uri.isEmpty()) {
            continue;
        }
        const qint64 cap = config().maxBandwidth;
        const bool eligible = bw >= 0 && !(cap > 0 && bw > cap);
        if (eligible && bw > best) {
            chosen = resolveUrl(uri, masterUrl);
            best = bw;
        }
    }
    if (!chosen.isValid() || chosen.isEmpty()) {
        error = QStringLiteral("master playlist had no usable variant");
        return false;
    }
    variantUrl = chosen;
    return true;
}

bool HlsDownload::parseMediaPlaylist(const QString& text, const QUrl& playlistUrl, QString& error) {
    bool pendingSegment = false;
    bool pendingRange = false;
    qint64 rangeStart = 0;
    qint64 rangeLength = 0;
    qint64 nextOffset = 0;
    const auto add = [&](SegmentRequest asked) {
        if (!addSegment(asked)) {
            error = refusal();
            return false;
        }
        return true;
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.startsWith(QLatin1String("#EXTINF"))) {
                pendingSegment = true;
            } else if (line.startsWith(QLatin1String("#EXT-X-ENDLIST"))) {
                _sawEndList = true;
            } else if (line.startsWith(QLatin1String("#EXT-X-BYTERANGE"))) {
                const int colon = line.indexOf(QLatin1Char(':'));
                const QString asked = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
                const int at = asked.indexOf(QLatin1Char('@'));
                if (at >= 0) {
                    rangeLength = hlsNumber(asked.left(at));
                    rangeStart = hlsNumber(asked.mid(at + 1));
                } else {
                    rangeLength = hlsNumber(asked);
                    rangeStart = nextOffset;
                }
                pendingRange = true;
            } else if (line.startsWith(QLatin1String("#EXT-X-KEY"))) {
                const QString method = parseAttributes(line)
                                           .value(QStringLiteral("METHOD"), QStringLiteral("NONE"))
                                           .toUpper();
                if (method != QLatin1String("NONE")) {
                    error = QStringLiteral("encrypted HLS segments (METHOD=%1) are not supported "
                                           "(cleartext / no-DRM only)")
                                .arg(method);
                    return false;
                }
            } else if (line.startsWith(QLatin1String("#EXT-X-MAP"))) {
                const QMap<QString, QString> attributes = parseAttributes(line);
                const QString uri = attributes.value(QStringLiteral("URI"));
                if (uri.isEmpty()) {
                    error = QStringLiteral("#EXT-X-MAP without URI");
                    return false;
                }
                SegmentRequest asked;
                asked.url = resolveUrl(uri, playlistUrl);
                asked.isInit = true;
                const QString range = attributes.value(QStringLiteral("BYTERANGE"));
                if (!range.isEmpty()) {
                    const int at = range.indexOf(QLatin1Char('@'));
                    asked.hasRange = true;
                    asked.rangeLength = hlsNumber(at < 0 ? range : range.left(at));
                    asked.rangeStart = at < 0 ? 0 : hlsNumber(range.mid(at + 1));
                }
                if (!add(asked)) {
                    return false;
                }
            }
            continue;
        }
        if (!pendingSegment) {
            continue;
        }
        SegmentRequest asked;
        asked.url = resolveUrl(line, playlistUrl);
        if (pendingRange) {
            asked.hasRange = true;
            asked.rangeStart = rangeStart;
            asked.rangeLength = rangeLength;
        }
        pendingSegment = false;
        pendingRange = false;
        if (!add(asked)) {
            return false;
        }
        if (asked.hasRange) {
            // The segment took the range: its end is a byte a file can have.
            nextOffset = asked.rangeStart + asked.rangeLength;
        }
    }
    return true;
}
