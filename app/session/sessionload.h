#pragma once

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

class QJsonDocument;
class QString;

//! The file of the item a session document opens first when it fills an empty playlist outside a
//! sync session: the current item it names, else its first entry (none for a sequence's entry);
//! empty when the document cannot be read or is larger than a few MiB. Reads the file, so it is
//! for a thread other than the GUI's.
std::string SessionFileToOpenFirst(const QString& path);

//! A session document read into the playlist entry by entry, so a long one can be read a slice
//! at a time from the event loop while the window paints and the user may cancel. Outside a sync
//! session a cancelled load takes back what it added: the items, the groups and the groups'
//! members are as they were before it began. In a session the items go to the server, which
//! cannot take them back: such a load is not cancellable.
class SessionLoad {
public:
    //! A load of the parsed document; its groups are read at once (items join them later).
    explicit SessionLoad(const QJsonDocument& document);
    ~SessionLoad();
    SessionLoad(const SessionLoad&) = delete;
    SessionLoad& operator=(const SessionLoad&) = delete;

    //! Reads entries until `sliceMs` milliseconds have passed (at least one entry; a negative
    //! slice reads them all); true when every entry is read.
    bool Step(int sliceMs);
    //! After the last entry: the groups' members resolved, the services asked for, the views
    //! refreshed.
    void Finish();
    //! Takes back everything the load did to the playlist so far.
    void Cancel();
    bool Cancellable() const;

    int EntriesRead() const;
    int Entries() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
