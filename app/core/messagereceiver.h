#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class SingleApplication;

//! The primary's receiver of the argument lists forwarded by second instances.
class MessageReceiver : public QObject {
    Q_OBJECT

public:
    static MessageReceiver* Get();

public slots:
    void receivedMessage(int instanceId, QByteArray message);
};

//! The message a secondary sends: {"args": [...]} with every argument, the program path first
//! and relative paths made absolute against this process's working folder.
QByteArray SingleApplicationMessage(const QStringList& arguments);

//! True when this process is a secondary and must exit (its arguments have been forwarded when
//! there were any); in the primary, connects the forwarded messages to the receiver.
bool SingleApplicationHandleStartUpArgs(SingleApplication& app);
