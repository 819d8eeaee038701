#pragma once

#include "app/core/filelog.h"
#include "app/transfer/transferendings.h"

#include <QByteArray>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QString>

#include <functional>

// The switchable diagnostic log of the cloud uploaders and the download engines. Off unless the
// environment variable "MULTIPART_LOG" switches it on (read once per process). Each line goes to
// the sink when one is installed, otherwise to Qt's debug output, and always also to the named
// log file "multipartlog.txt" so that the log can be read from a running program whose message
// handler discards debug output. URLs lose their user info and query (`loggableText`), and
// signatures, credentials, tokens and upload ids written outside a URL are blanked, before a
// line leaves the process.
class MultipartLog {
public:
    using Sink = std::function<void(const QString&)>;

    static constexpr const char* kNamedFile = "multipartlog.txt";

    //! Whether a value of "MULTIPART_LOG" switches the log on.
    static bool isOnValue(const QByteArray& value) {
        const QByteArray v = value.trimmed().toLower();
        return !(v.isEmpty() || v == "0" || v == "false" || v == "off" || v == "no");
    }

    static bool& enabledFlag() {
        static bool on = isOnValue(qgetenv("MULTIPART_LOG"));
        return on;
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static Sink& instanceHandler() {
        static Sink sink;
        return sink;
    }
    //! Installs (or, with an empty function, removes) the sink that takes lines in place of
    //! Qt's debug output.
    static void setSink(Sink sink) {
        QMutexLocker lock(&mutex());
        instanceHandler() = std::move(sink);
    }

    //! The line with secret query values (signatures, credentials, tokens, upload ids) blanked.
    static QString redacted(const QString& line) {
        static const QRegularExpression secret(
            QStringLiteral("((?:X-Amz-(?:Signature|Credential|Security-Token)|X-Goog-(?:Signature|"
                           "Credential)|Signature|sig|uploadId|upload_id|token|"
                           "Authorization|GoogleAccessId)=)[^&\\s\"]*"),
            QRegularExpression::CaseInsensitiveOption);
        QString out = line;
        out.replace(secret, QStringLiteral("\\1<redacted>"));
        return out;
    }

    static void log(const QString& line) {
        if (!enabledFlag())
            return;
        const QString clean = redacted(loggableText(line));
        Sink sink;
        {
            QMutexLocker lock(&mutex());
            sink = instanceHandler();
            FileLog::Get()->LogToNamedFile(kNamedFile, clean);
        }
        if (sink)
            sink(clean);
        else
            QMessageLogger().debug().noquote() << clean;
    }

    class Stream {
    public:
        Stream()
            : buffer(new QString)
            , debug(new QDebug(buffer)) {}
        explicit Stream(const char* tag)
            : Stream() {
            debug->noquote() << QStringLiteral("[%1]").arg(QLatin1String(tag ? tag : ""));
            debug->quote();
        }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        ~Stream() {
            delete debug; // flushes the text into the buffer
            if (enabledFlag())
                MultipartLog::log(*buffer);
            delete buffer;
        }
        template <typename T>
        Stream& operator<<(const T& value) {
            *debug << value;
            return *this;
        }

    private:
        QString* buffer;
        QDebug* debug;
    };
};
