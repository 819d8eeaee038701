/*
 * Turns a DASH manifest into the ordered list of segment requests that the download then fetches.
 * `onManifestBody` drives it: `parseMpd` reads the XML into plain structures, `buildSegments`
 * picks one representation of the first period and adds its requests, and only then does
 * `beginSegments` start the fetching. Base URLs and segment templates are inherited from the outer
 * levels inwards before an address is formed. A failing step fills an error text and returns
 * false, which ends the download with that text. Numbers from the manifest are treated as
 * arbitrary 64-bit values, so sums and counts are checked before use.
 */
#include "app/transfer/dashdownload.h"

#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// `name()` is the local name, so an element written with a namespace prefix matches too.
bool nameIs(const QXmlStreamReader& reader, const char* name) {
    return reader.name() == QLatin1String(name);
}

//! A numeric attribute: `fallback` when absent, 0 when present but not a decimal integer.
qint64 dashNumber(const QXmlStreamReader& reader, const char* name, qint64 fallback) {
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(QLatin1String(name))) {
        return fallback;
    }
    bool ok = false;
    const qint64 value = attributes.value(QLatin1String(name)).toString().toLongLong(&ok);
    // "12.5" or "abc" gives 0, not the fallback. For a timescale, `_addTemplated` later raises
    // that 0 to 1.
    return ok ? value : 0;
}

//! `a + b`, or nothing when the sum is past what 64 bits hold.
std::optional<qint64> checkedSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    // Signed overflow is undefined in C++, so it has to be detected by the addition itself and not
    // by looking at the sum afterwards.
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::nullopt;
    }
    return sum;
}

//! Why a manifest whose segment numbers or times run past 64 bits is refused: the requests
//! would name wrapped values.
QString dashOverflow(const char* what) {
    return QStringLiteral("segment %1 past the 64-bit range").arg(QLatin1String(what));
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask `hasAttribute` first.
QString dashText(const QXmlStreamReader& reader, const char* name) {
    return reader.attributes().value(QLatin1String(name)).toString();
}

// Reads up to the element's end tag, so the caller must not skip the element again. A child
// element raises a reader error, which `parseMpd` reports after its loops.
QString dashBaseUrl(QXmlStreamReader& reader) {
    return reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
}

//! Whether any level names a non-empty BaseURL.
bool dashAnyBaseUrl(std::initializer_list<const QList<QString>*> levels) {
    for (const QList<QString>* level : levels) {
        for (const QString& entry : *level) {
            if (!entry.trimmed().isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Fills the gaps of this template from the next outer level. A field is taken from the parent
// while it is empty, 0 or, for timescale and startNumber, 1. So a representation that gives only
// `media`, under a set with timescale 90000, keeps its own media and gets 90000.
void DashDownload::SegTemplate::inheritFrom(const SegTemplate& parent) {
    if (!parent.present) {
        return;
    }
    if (!present) {
        *this = parent;
        return;
    }
    if (media.isEmpty()) {
        media = parent.media;
    }
    if (initialization.isEmpty()) {
        initialization = parent.initialization;
    }
    if (timescale == 1 && parent.timescale != 1) {
        timescale = parent.timescale;
    }
    if (duration == 0) {
        duration = parent.duration;
    }
    if (startNumber == 1 && parent.startNumber != 1) {
        startNumber = parent.startNumber;
    }
    if (presentationTimeOffset == 0) {
        presentationTimeOffset = parent.presentationTimeOffset;
    }
    // The timeline is taken over whole or not at all; entries of two levels are not merged.
    if (!hasTimeline && parent.hasTimeline) {
        timeline = parent.timeline;
        hasTimeline = true;
    }
}

// Falls back to the part of the MIME type before the slash: "video/mp4" gives "video". Without a
// slash, or with one in first place, the whole text is returned.
QString DashDownload::AdaptationSet::effectiveContentType() const {
    if (!contentType.isEmpty()) {
        return contentType;
    }
    const int slash = mimeType.indexOf(QLatin1Char('/'));
    return slash > 0 ? mimeType.left(slash) : mimeType;
}

void DashDownload::onManifestBody(const QByteArray& body, const QUrl& manifestUrl, int depth) {
    (void)depth;
    Mpd mpd;
    QString error;
    if (!parseMpd(body, mpd, error)) {
        fail(0, false, QStringLiteral("MPD parse failed: %1").arg(error));
        return;
    }
    if (mpd.type.compare(QLatin1String("dynamic"), Qt::CaseInsensitive) == 0 &&
        !config().allowLiveSnapshot) {
        fail(0, false,
             QStringLiteral("live DASH (type=dynamic); set allowLiveSnapshot to download the "
                            "current snapshot"));
        return;
    }
    // All segments are added before the first is fetched, so a manifest refused halfway starts no
    // segment download.
    if (!buildSegments(mpd, manifestUrl, error)) {
        fail(0, false, error);
        return;
    }
    log(QStringLiteral("MPD parsed: %1 segment(s)").arg(segmentCount()));
    beginSegments();
}

// Expects the reader on the element's start tag and leaves it at the end tag. The attributes are
// read first, because moving to a child replaces the reader's current attributes.
void DashDownload::parseSegmentTemplate(QXmlStreamReader& reader, SegTemplate& into) const {
    into.present = true;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(QLatin1String("media"))) {
        into.media = dashText(reader, "media");
    }
    if (attributes.hasAttribute(QLatin1String("initialization"))) {
        into.initialization = dashText(reader, "initialization");
    }
    into.timescale = dashNumber(reader, "timescale", into.timescale);
    into.duration = dashNumber(reader, "duration", into.duration);
    into.startNumber = dashNumber(reader, "startNumber", into.startNumber);
    into.presentationTimeOffset =
        dashNumber(reader, "presentationTimeOffset", into.presentationTimeOffset);
    while (reader.readNextStartElement()) {
        if (!nameIs(reader, "SegmentTimeline")) {
            reader.skipCurrentElement();
            continue;
        }
        into.hasTimeline = true;
        while (reader.readNextStartElement()) {
            if (nameIs(reader, "S")) {
                // The defaults carry meaning for `_addTemplated`: t = -1 says that the entry
                // continues where the previous one ended, and r = 0 that it stands for one
                // segment.
                into.timeline.append({dashNumber(reader, "t", -1), dashNumber(reader, "d", 0),
                                      dashNumber(reader, "r", 0)});
            }
            reader.skipCurrentElement();
        }
    }
}

// Keeps the addresses and ranges as text; `buildSegments` resolves and parses them once the base
// URL is known.
void DashDownload::parseSegmentList(QXmlStreamReader& reader, SegList& into) const {
    into.present = true;
    while (reader.readNextStartElement()) {
        if (nameIs(reader, "Initialization")) {
            into.initSourceUrl = dashText(reader, "sourceURL");
            into.initRange = dashText(reader, "range");
        } else if (nameIs(reader, "SegmentURL")) {
            into.urls.append({dashText(reader, "media"), dashText(reader, "mediaRange")});
        }
        reader.skipCurrentElement();
    }
}

// Each nested loop runs until `readNextStartElement` meets the end tag of its own element. Every
// branch must therefore consume its child completely, by reading its text, parsing it or skipping
// it; otherwise the loop would take the child's end for its own and the levels would get out of
// step.
bool DashDownload::parseMpd(const QByteArray& body, Mpd& mpd, QString& error) const {
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement()) {
        error = QStringLiteral("empty document");
        return false;
    }
    if (!nameIs(reader, "MPD")) {
        error = QStringLiteral("root element is <%1>, not <MPD>").arg(reader.name().toString());
        return false;
    }
    if (reader.attributes().hasAttribute(QLatin1String("type"))) {
        mpd.type = dashText(reader, "type");
    }
    mpd.mediaPresentationDuration = dashText(reader, "mediaPresentationDuration");
    while (reader.readNextStartElement()) {
        if (nameIs(reader, "BaseURL")) {
            mpd.baseUrls.append(dashBaseUrl(reader));
            continue;
        }
        if (!nameIs(reader, "Period")) {
            reader.skipCurrentElement();
            continue;
        }
        Period period;
        period.duration = dashText(reader, "duration");
        while (reader.readNextStartElement()) {
            if (nameIs(reader, "BaseURL")) {
                period.baseUrls.append(dashBaseUrl(reader));
            } else if (nameIs(reader, "SegmentTemplate")) {
                parseSegmentTemplate(reader, period.segTemplate);
            } else if (nameIs(reader, "AdaptationSet")) {
                AdaptationSet set;
                set.contentType = dashText(reader, "contentType");
                set.mimeType = dashText(reader, "mimeType");
                while (reader.readNextStartElement()) {
                    if (nameIs(reader, "BaseURL")) {
                        set.baseUrls.append(dashBaseUrl(reader));
                    } else if (nameIs(reader, "ContentProtection")) {
                        // Only the presence is noted. `buildSegments` refuses the stream if the
                        // chosen set or representation carries this mark.
                        set.contentProtection = true;
                        reader.skipCurrentElement();
                    } else if (nameIs(reader, "SegmentTemplate")) {
                        parseSegmentTemplate(reader, set.segTemplate);
                    } else if (nameIs(reader, "Representation")) {
                        Representation rep;
                        rep.id = dashText(reader, "id");
                        rep.bandwidth = dashNumber(reader, "bandwidth", 0);
                        rep.mimeType = dashText(reader, "mimeType");
                        while (reader.readNextStartElement()) {
                            if (nameIs(reader, "BaseURL")) {
                                rep.baseUrls.append(dashBaseUrl(reader));
                            } else if (nameIs(reader, "ContentProtection")) {
                                rep.contentProtection = true;
                                reader.skipCurrentElement();
                            } else if (nameIs(reader, "SegmentTemplate")) {
                                parseSegmentTemplate(reader, rep.segTemplate);
                            } else if (nameIs(reader, "SegmentList")) {
                                parseSegmentList(reader, rep.segList);
                            } else if (nameIs(reader, "SegmentBase")) {
                                // The index details inside are skipped, as such a representation
                                // is fetched as one file.
                                rep.hasSegmentBase = true;
                                reader.skipCurrentElement();
                            } else {
                                reader.skipCurrentElement();
                            }
                        }
                        set.representations.append(rep);
                    } else {
                        reader.skipCurrentElement();
                    }
                }
                period.adaptationSets.append(set);
            } else {
                reader.skipCurrentElement();
            }
        }
        mpd.periods.append(period);
    }
    // Malformed or cut-off XML ends the loops just as a normal end tag does, so this check is what
    // keeps a half-read manifest from being used.
    if (reader.hasError()) {
        error = reader.errorString();
        return false;
    }
    if (mpd.periods.isEmpty()) {
        error = QStringLiteral("no <Period> found");
        return false;
    }
    return true;
}

// Picks the highest bandwidth within the cap, first among the sets of the preferred type and
// otherwise among all. With "video", a cap of 3000000, video at 1000000, 2500000 and 5000000 and
// audio at 128000, it picks 2500000 and reports other track types because of the audio. Returns
// false when no representation qualifies, with the set and representation indexes untouched.
bool DashDownload::selectRepresentation(const Mpd& mpd, int& periodIndex, int& setIndex,
                                        int& representationIndex, bool& otherTrackTypes) const {
    periodIndex = 0;
    otherTrackTypes = false;
    if (mpd.periods.isEmpty()) {
        return false;
    }
    const QString pref = config().preferredContentType.toLower();
    const qint64 cap = config().maxBandwidth;
    // -1 lets a representation without a bandwidth, which was read as 0, still be chosen.
    qint64 bestAny = -1;
    qint64 bestMatching = -1;
    int anySet = -1;
    int anyRep = -1;
    int matchSet = -1;
    int matchRep = -1;
    const QList<AdaptationSet>& sets = mpd.periods.first().adaptationSets;
    for (int s = 0; s < sets.size(); ++s) {
        const QString ct = sets[s].effectiveContentType().toLower();
        const bool matches = !pref.isEmpty() && ct.startsWith(pref);
        if (!ct.isEmpty() && !matches) {
            otherTrackTypes = true;
        }
        const QList<Representation>& reps = sets[s].representations;
        for (int r = 0; r < reps.size(); ++r) {
            const qint64 bw = reps[r].bandwidth;
            // A cap of 0 or less means no limit. A negative bandwidth is passed over.
            if (bw < 0 || (cap > 0 && bw > cap)) {
                continue;
            }
            // The strict comparison keeps the first of several with equal bandwidth.
            if (bw > bestAny) {
                bestAny = bw;
                anySet = s;
                anyRep = r;
            }
            if (matches && bw > bestMatching) {
                bestMatching = bw;
                matchSet = s;
                matchRep = r;
            }
        }
    }
    // A match wins even if another type has a higher bandwidth; the overall best serves only when
    // no match is left within the cap.
    if (matchSet >= 0) {
        setIndex = matchSet;
        representationIndex = matchRep;
        return true;
    }
    if (anySet >= 0) {
        setIndex = anySet;
        representationIndex = anyRep;
        return true;
    }
    return false;
}

// Resolves the entries in order, each against the result so far: from /a/list.mpd, "v/" gives
// /a/v/ and then "1/" gives /a/v/1/. An absolute entry replaces the base, and blank ones leave it
// unchanged.
QUrl DashDownload::foldBaseUrls(QUrl base, const QList<QString>& baseUrls) {
    for (const QString& entry : baseUrls) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) {
            base = base.resolved(QUrl(trimmed, QUrl::TolerantMode));
        }
    }
    return base;
}

qint64 DashDownload::parseIsoDurationMs(const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    QString buffer;
    bool timePart = false;
    double total = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('P')) {
            continue;
        }
        if (c == QLatin1Char('T')) {
            timePart = true;
            continue;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            buffer.append(c);
            continue;
        }
        bool ok = false;
        double v = buffer.toDouble(&ok);
        if (!ok) {
            // A letter without a readable number before it adds nothing.
            v = 0;
        }
        buffer.clear();
        switch (c.unicode()) {
            case 'Y':
                total += v * 365 * 86400;
                break;
            case 'M':
                // M means minutes after the T and months before it: "PT2M" is 120 seconds, "P2M"
                // 60 days.
                total += timePart ? v * 60 : v * 30 * 86400;
                break;
            case 'D':
                total += v * 86400;
                break;
            case 'H':
                total += v * 3600;
                break;
            case 'S':
                total += v;
                break;
            default:
                break;
        }
    }
    // The added half makes the truncating cast below round to the nearest millisecond.
    const double ms = total * 1000 + 0.5;
    // A duration past what 64 bits hold (or not a number) is held at the largest value.
    if (!(ms < 9.0e18)) {
        // The negated comparison above is also true for a value that is not a number, so that case
        // is sorted out here.
        return std::isnan(ms) ? 0 : static_cast<qint64>(9.0e18);
    }
    return static_cast<qint64>(ms);
}

// Reads "first-last", both ends included: "500-999" gives start 500 and length 500. Open forms
// such as "500-" and "-500" are refused. On failure the two outputs keep their values.
bool DashDownload::parseRange(const QString& text, qint64& start, qint64& length) {
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash <= 0) {
        return false;
    }
    bool okFirst = false;
    bool okLast = false;
    const qint64 first = text.left(dash).toLongLong(&okFirst);
    const qint64 last = text.mid(dash + 1).toLongLong(&okLast);
    if (!okFirst || !okLast || last < first || first < 0) {
        return false;
    }
    // first >= 0 and last >= first: only the one past the end can overflow.
    if (last - first == std::numeric_limits<qint64>::max()) {
        return false;
    }
    start = first;
    length = last - first + 1;
    return true;
}

// Applies a width such as "%05d": 42 becomes "00042", and with "%5d" it is padded with spaces. The
// text must begin with the percent sign, as `substituteTemplate` passes it; whatever follows the
// width is ignored. A number longer than the width isn't cut.
QString DashDownload::formatNumber(qint64 value, const QString& format) {
    const QString digits = QString::number(value);
    if (format.isEmpty()) {
        return digits;
    }
    QChar fill = QLatin1Char(' ');
    int at = 1;
    if (format.size() > 1 && format.at(1) == QLatin1Char('0')) {
        fill = QLatin1Char('0');
        at = 2;
    }
    int width = 0;
    // `isDigit` accepts the digits of other scripts too; the limit of 128 leaves only ASCII ones,
    // for which subtracting '0' gives the value.
    for (; at < format.size() && format.at(at).isDigit() && format.at(at).unicode() < 128; ++at) {
        // A manifest's width is held to 64 characters: more only wastes memory.
        width = std::min(64, width * 10 + (format.at(at).unicode() - '0'));
    }
    return digits.rightJustified(width, fill);
}

// Replaces the $...$ identifiers: "$RepresentationID$/s-$Number%05d$.m4s" with id "v1" and number
// 7 gives "v1/s-00007.m4s". An unknown identifier stays in the text with its dollar signs.
QString DashDownload::substituteTemplate(const QString& tmpl, const QString& representationId,
                                         qint64 bandwidth, qint64 number, qint64 time) {
    QString out;
    out.reserve(tmpl.size());
    int i = 0;
    const int n = static_cast<int>(tmpl.size());
    while (i < n) {
        const QChar c = tmpl.at(i);
        if (c != QLatin1Char('$')) {
            out.append(c);
            ++i;
            continue;
        }
        // "$$" stands for one dollar sign. It has to be tested before the search for a closing
        // sign, which would find an empty identifier here.
        if (i + 1 < n && tmpl.at(i + 1) == QLatin1Char('$')) {
            out.append(QLatin1Char('$'));
            i += 2;
            continue;
        }
        const int close = tmpl.indexOf(QLatin1Char('$'), i + 1);
        // An opening sign without a closing one is copied with the rest of the text.
        if (close < 0) {
            out.append(tmpl.mid(i));
            break;
        }
        const QString identifier = tmpl.mid(i + 1, close - i - 1);
        const int percent = identifier.indexOf(QLatin1Char('%'));
        const QString name = percent < 0 ? identifier : identifier.left(percent);
        const QString format = percent < 0 ? QString() : identifier.mid(percent);
        if (name == QLatin1String("RepresentationID")) {
            out.append(representationId);
        } else if (name == QLatin1String("Bandwidth")) {
            out.append(formatNumber(bandwidth, format));
        } else if (name == QLatin1String("Number")) {
            out.append(formatNumber(number, format));
        } else if (name == QLatin1String("Time")) {
            out.append(formatNumber(time, format));
        } else {
            out.append(QLatin1Char('$') + identifier + QLatin1Char('$'));
        }
        i = close + 1;
    }
    return out;
}

bool DashDownload::_add(const SegmentRequest& asked, QString& error) {
    if (!addSegment(asked)) {
        error = refusal();
        return false;
    }
    return true;
}

// Adds the initialization request, if there is one, and then the media segments, either from the
// timeline or from the fixed duration and the total length. Requests added before a failure are
// not taken back here.
bool DashDownload::_addTemplated(const SegTemplate& tmpl, const Representation& rep, qint64 totalMs,
                                 const QUrl& base, QString& error) {
    // Presentation times count from the period's start: one before it names no segment.
    if (tmpl.presentationTimeOffset < 0) {
        error = QStringLiteral("SegmentTemplate has a negative @presentationTimeOffset (%1)")
                    .arg(tmpl.presentationTimeOffset);
        return false;
    }
    SegmentRequest asked;
    if (!tmpl.initialization.isEmpty()) {
        asked.url =
            resolveUrl(substituteTemplate(tmpl.initialization, rep.id, rep.bandwidth, 0, 0), base);
        asked.isInit = true;
        if (!_add(asked, error)) {
            return false;
        }
        // The same request object serves the media segments, which would otherwise be marked as
        // initialization.
        asked.isInit = false;
    }
    // A timescale of 0 or less would break the divisions below.
    const qint64 scale = std::max<qint64>(tmpl.timescale, 1);
    if (tmpl.hasTimeline && !tmpl.timeline.isEmpty()) {
        // The total length in timescale ticks: 90000 * 10000 ms / 1000 = 900000. The product can
        // exceed 64 bits, so it is formed in 128 and then held to the 64-bit maximum.
        const __int128 wideEnd = static_cast<__int128>(scale) * totalMs / 1000;
        const qint64 end = wideEnd > std::numeric_limits<qint64>::max()
                               ? std::numeric_limits<qint64>::max()
                               : static_cast<qint64>(wideEnd);
        // The next segment's number and time; either is unset once a step past the last one
        // went beyond 64 bits, which only matters if a segment then uses it.
        std::optional<qint64> number = tmpl.startNumber;
        std::optional<qint64> time = tmpl.presentationTimeOffset;
        for (const SegTemplate::S& s : tmpl.timeline) {
            // An explicit start time overrides the running one, also when that had become unset,
            // and so allows gaps between entries.
            if (s.t >= 0) {
                time = s.t;
            }
            qint64 count = 1;
            if (s.r >= 0) {
                // r counts repeats after the first segment, so r = 4 means five. The largest value
                // is left as it is, since adding 1 would overflow.
                count = s.r < std::numeric_limits<qint64>::max() ? s.r + 1 : s.r;
            } else if (totalMs > 0 && s.d > 0 && time && *time < end) {
                const __int128 left = static_cast<__int128>(end) - *time;
                // A negative r repeats up to the end, rounded up: from time 0 to 900000 with d =
                // 200000 there are four full segments and a remainder, so 5. Without a known total
                // or a positive d the count stays 1.
                const __int128 wanted = left / s.d + (left % s.d != 0 ? 1 : 0);
                // Held at one above the limit, so an excessive count stays excessive without
                // having to fit 64 bits.
                count = wanted > kMaxSegments ? kMaxSegments + 1 : static_cast<qint64>(wanted);
            }
            // Asked for the whole entry at once, so a huge repeat count is refused before its
            // segments are built one by one.
            if (!roomFor(count)) {
                error = refusal();
                return false;
            }
            for (qint64 k = 0; k < count; ++k) {
                if (!number || !time) {
                    error = dashOverflow(!number ? "$Number$" : "$Time$");
                    return false;
                }
                asked.url = resolveUrl(
                    substituteTemplate(tmpl.media, rep.id, rep.bandwidth, *number, *time), base);
                if (!_add(asked, error)) {
                    return false;
                }
                // Computed for the segment after this one, which may not exist; that is why an
                // overflow is reported only at the top of the next pass.
                number = checkedSum(*number, 1);
                time = checkedSum(*time, s.d);
            }
        }
        return true;
    }
    // Also reached with a timeline that has no entries, so @duration is then required.
    if (tmpl.duration < 1) {
        error = QStringLiteral("SegmentTemplate has neither @duration nor SegmentTimeline");
        return false;
    }
    // Without a total length the number of segments can't be derived.
    if (totalMs <= 0) {
        error = QStringLiteral(
            "SegmentTemplate has @duration but the MPD has no period/presentation duration");
        return false;
    }
    const double seconds = static_cast<double>(tmpl.duration) / static_cast<double>(scale);
    // Rounded up so that a shorter last segment is included: 10 s with duration 360000 at scale
    // 90000, which is 4 s, gives 2.5 and so 3. Subtracting 1e-9 keeps a tiny floating-point excess
    // over a whole number from adding a segment.
    const double wanted = std::ceil(static_cast<double>(totalMs) / 1000.0 / seconds - 1e-9);
    const qint64 count =
        wanted > kMaxSegments ? kMaxSegments + 1 : std::max<qint64>(1, static_cast<qint64>(wanted));
    if (!roomFor(count)) {
        error = refusal();
        return false;
    }
    for (qint64 i = 0; i < count; ++i) {
        // Both values are derived from the index: with startNumber 1, duration 360000 and no
        // offset, i = 2 gives number 3 and time 720000.
        const std::optional<qint64> number = checkedSum(tmpl.startNumber, i);
        qint64 offset = 0;
        // The product and the sum can each overflow, so the sum is formed only if the product
        // fits.
        const std::optional<qint64> time = __builtin_mul_overflow(i, tmpl.duration, &offset)
                                               ? std::nullopt
                                               : checkedSum(offset, tmpl.presentationTimeOffset);
        if (!number || !time) {
            error = dashOverflow(!number ? "$Number$" : "$Time$");
            return false;
        }
        asked.url =
            resolveUrl(substituteTemplate(tmpl.media, rep.id, rep.bandwidth, *number, *time), base);
        if (!_add(asked, error)) {
            return false;
        }
    }
    return true;
}

// Tries the addressing forms in a fixed order: a template with a media pattern, then a segment
// list, then one file at the base URL. The first that applies decides, and its failure doesn't
// lead on to the next.
bool DashDownload::buildSegments(const Mpd& mpd, const QUrl& manifestUrl, QString& error) {
    int periodIndex = 0;
    int setIndex = 0;
    int repIndex = 0;
    bool otherTrackTypes = false;
    if (!selectRepresentation(mpd, periodIndex, setIndex, repIndex, otherTrackTypes)) {
        error = QStringLiteral("no representation found in MPD");
        return false;
    }
    if (mpd.periods.size() > 1) {
        log(QStringLiteral("MPD has %1 Periods; only the first is downloaded")
                .arg(mpd.periods.size()));
    }
    const Period& period = mpd.periods[periodIndex];
    const AdaptationSet& set = period.adaptationSets[setIndex];
    const Representation& rep = set.representations[repIndex];
    // Tested only for the chosen representation and its set; protection elsewhere in the manifest
    // doesn't stop the download.
    if (rep.contentProtection || set.contentProtection) {
        error = QStringLiteral("encrypted DASH stream (ContentProtection present); DRM is not "
                               "supported (cleartext / no-DRM only)");
        return false;
    }
    if (otherTrackTypes) {
        log(QStringLiteral("note: MPD has multiple track types; downloading only contentType=%1 "
                           "(rep id=%2). Mux audio+video downstream (ffmpeg) for a combined "
                           "file.")
                .arg(set.effectiveContentType(), rep.id));
    }
    // Must run from the outermost level inwards, since each relative BaseURL builds on the level
    // above.
    QUrl base = foldBaseUrls(manifestUrl, mpd.baseUrls);
    base = foldBaseUrls(base, period.baseUrls);
    base = foldBaseUrls(base, set.baseUrls);
    base = foldBaseUrls(base, rep.baseUrls);
    SegTemplate setTemplate = set.segTemplate;
    // The set is completed from the period before the representation inherits from it, so a value
    // comes from the nearest level that gives one. Copies are merged because the parsed manifest
    // is const.
    setTemplate.inheritFrom(period.segTemplate);
    SegTemplate tmpl = rep.segTemplate;
    tmpl.inheritFrom(setTemplate);
    qint64 totalMs = parseIsoDurationMs(period.duration);
    // The period's own duration goes first; the one of the whole presentation stands in when it is
    // missing or zero.
    if (totalMs < 1) {
        totalMs = parseIsoDurationMs(mpd.mediaPresentationDuration);
    }
    if (tmpl.present && !tmpl.media.isEmpty()) {
        return _addTemplated(tmpl, rep, totalMs, base, error);
    }
    SegmentRequest asked;
    if (rep.segList.present) {
        const SegList& list = rep.segList;
        if (!list.initSourceUrl.isEmpty() || !list.initRange.isEmpty()) {
            // An entry may give only a range, which then addresses bytes of the file at the base
            // URL.
            asked.url = list.initSourceUrl.isEmpty() ? base : resolveUrl(list.initSourceUrl, base);
            asked.isInit = true;
            asked.hasRange = !list.initRange.isEmpty() &&
                             parseRange(list.initRange, asked.rangeStart, asked.rangeLength);
            if (!_add(asked, error)) {
                return false;
            }
        }
        for (const SegUrl& entry : list.urls) {
            // A new request for each entry, so no range or initialization mark carries over from
            // the one before.
            SegmentRequest media;
            media.url = entry.media.isEmpty() ? base : resolveUrl(entry.media, base);
            media.hasRange = !entry.mediaRange.isEmpty() &&
                             parseRange(entry.mediaRange, media.rangeStart, media.rangeLength);
            if (!_add(media, error)) {
                return false;
            }
        }
        if (segmentCount() == 0) {
            error = QStringLiteral("SegmentList contained no SegmentURLs");
            return false;
        }
        return true;
    }
    // `base` alone can't tell whether media was addressed, because it starts out as the manifest's
    // own URL; hence the separate look at the levels.
    const bool anyBase =
        dashAnyBaseUrl({&mpd.baseUrls, &period.baseUrls, &set.baseUrls, &rep.baseUrls});
    if ((rep.hasSegmentBase || anyBase) && base.isValid() && !base.scheme().isEmpty()) {
        // The whole file is asked for as one segment, without a range.
        asked.url = base;
        return _add(asked, error);
    }
    error = QStringLiteral("representation has no usable addressing (no SegmentTemplate / "
                           "SegmentList / SegmentBase / BaseURL)");
    return false;
}
