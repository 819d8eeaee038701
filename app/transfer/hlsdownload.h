#pragma once

#include "app/transfer/segmenteddownload.h"

#include <QMap>

//! The HLS engine: follows a master playlist to the variant of highest bandwidth within the
//! cap, and hands the media playlist's segments (byte ranges and "#EXT-X-MAP" initialization
//! segments included) to the base in playlist order. Only clear-text, finished playlists are
//! downloaded unless `allowLiveSnapshot` asks for the current snapshot of a live one.
class HlsDownload : public SegmentedDownload {
    Q_OBJECT

public:
    using SegmentedDownload::SegmentedDownload;

    static QMap<QString, QString> parseAttributes(const QString& line);
    bool parseMasterAndPickVariant(const QString& text, const QUrl& masterUrl, QUrl& variantUrl,
                                   QString& error);
    bool parseMediaPlaylist(const QString& text, const QUrl& playlistUrl, QString& error);
    bool sawEndList() const { return _sawEndList; }

    //! What the playlist body leads to, as the engine does on a reply (public for tests).
    void onManifestBody(const QByteArray& body, const QUrl& playlistUrl, int depth) override;

protected:
    void beginFetch() override { fetchManifest(url(), 0); }
    QLatin1String engineTag() const override { return QLatin1String("HLS"); }

private:
    bool _sawEndList = false;
};
