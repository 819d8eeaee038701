#pragma once

#include <QCryptographicHash>
#include <QIODevice>
#include <QString>

class QFile;

// A read-only device over one window (offset, length) of a local file: the body of one chunk
// request, read from disk as the network layer sends it. Reading follows pos(), so a request can
// rewind (seek or reset) and send its body again. The file ending before the window does is a
// read error, never a silently short body.
class WindowedFileReader : public QIODevice {
    Q_OBJECT
public:
    WindowedFileReader(const QString& filePath, qint64 offset, qint64 length);

    bool open(QIODevice::OpenMode mode) override;
    bool seek(qint64 pos) override;
    qint64 size() const override { return length; }
    bool isSequential() const override { return false; }
    qint64 bytesAvailable() const override;

    //! The digest of the window's bytes as this reader gives them, read in 1 MiB pieces; empty,
    //! with the reason in error, when the window cannot be opened or read whole. Safe on any
    //! thread.
    static QByteArray digest(const QString& filePath, qint64 offset, qint64 length,
                             QCryptographicHash::Algorithm algorithm, QString* error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    qint64 offset;
    qint64 length;
    qint64 readPos = 0;
    QFile* file;
};
