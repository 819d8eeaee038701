#pragma once

#include "app/transfer/segmenteddownload.h"

class QXmlStreamReader;

//! The MPEG-DASH engine: reads the MPD into a small value tree, picks one representation of the
//! first period (the preferred content type, the highest bandwidth within the cap) and turns
//! its addressing (template with number or timeline, segment list, or one whole resource) into
//! the base's ordered segment list. Protected and, unless `allowLiveSnapshot`, dynamic
//! presentations are refused.
class DashDownload : public SegmentedDownload {
    Q_OBJECT

public:
    using SegmentedDownload::SegmentedDownload;

    struct SegTemplate {
        struct S {
            qint64 t = -1;
            qint64 d = 0;
            qint64 r = 0;
        };
        bool present = false;
        QString media;
        QString initialization;
        qint64 timescale = 1;
        qint64 duration = 0;
        qint64 startNumber = 1;
        qint64 presentationTimeOffset = 0;
        bool hasTimeline = false;
        QList<S> timeline;

        void inheritFrom(const SegTemplate& parent);
    };
    struct SegUrl {
        QString media;
        QString mediaRange;
    };
    struct SegList {
        bool present = false;
        QString initSourceUrl;
        QString initRange;
        QList<SegUrl> urls;
    };
    struct Representation {
        QString id;
        qint64 bandwidth = 0;
        QString mimeType;
        QList<QString> baseUrls;
        SegTemplate segTemplate;
        SegList segList;
        bool hasSegmentBase = false;
        bool contentProtection = false;
    };
    struct AdaptationSet {
        QString contentType;
        QString mimeType;
        QList<QString> baseUrls;
        SegTemplate segTemplate;
        QList<Representation> representations;
        bool contentProtection = false;

        QString effectiveContentType() const;
    };
    struct Period {
        QString duration;
        QList<QString> baseUrls;
        SegTemplate segTemplate;
        QList<AdaptationSet> adaptationSets;
    };
    struct Mpd {
        QString type = QStringLiteral("static");
        QString mediaPresentationDuration;
        QList<QString> baseUrls;
        QList<Period> periods;
    };

    bool parseMpd(const QByteArray& body, Mpd& mpd, QString& error) const;
    bool selectRepresentation(const Mpd& mpd, int& periodIndex, int& setIndex,
                              int& representationIndex, bool& otherTrackTypes) const;
    bool buildSegments(const Mpd& mpd, const QUrl& manifestUrl, QString& error);

    static QUrl foldBaseUrls(QUrl base, const QList<QString>& baseUrls);
    static qint64 parseIsoDurationMs(const QString& text);
    static bool parseRange(const QString& text, qint64& start, qint64& length);
    static QString formatNumber(qint64 value, const QString& format);
    static QString substituteTemplate(const QString& tmpl, const QString& representationId,
                                      qint64 bandwidth, qint64 number, qint64 time);

    //! What the manifest body leads to, as the engine does on a reply (public for tests).
    void onManifestBody(const QByteArray& body, const QUrl& manifestUrl, int depth) override;

protected:
    void beginFetch() override { fetchManifest(url(), 0); }
    QLatin1String engineTag() const override { return QLatin1String("DASH"); }

private:
    void parseSegmentTemplate(QXmlStreamReader& reader, SegTemplate& into) const;
    void parseSegmentList(QXmlStreamReader& reader, SegList& into) const;
    bool _addTemplated(const SegTemplate& tmpl, const Representation& rep, qint64 totalMs,
                       const QUrl& base, QString& error);
    bool _add(const SegmentRequest& asked, QString& error);
};
