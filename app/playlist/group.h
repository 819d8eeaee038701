#pragma once

#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

//! A named group of playlist items: the members in the group's own order, and the references
//! a session document stored for members not yet resolved to items.
class Group {
public:
    Group() = default;
    Group(const Group& other) = default;
    Group(Group&& other) noexcept = default;
    Group& operator=(const Group& other) = default;
    Group& operator=(Group&& other) noexcept = default;
    ~Group() = default;

    //! Writes "name" and "movieUUIDList" (the group UUID of each member, empty for an id that
    //! has no item).
    void saveSessionWrite(QJsonObject& json);
    //! Replaces the group by the session object's "name", "movieUUIDList" and "movieHashList".
    void saveSessionRead(const QJsonObject& json);

    //! Turns stored group UUIDs into members; true when at least one member was added. A UUID
    //! that finds no item, or an item already a member, stays stored.
    bool resolveUUIDList();
    //! The same for the short hashes of older session documents.
    bool resolveLegacyHashes();

    std::vector<std::string> movieHashList;
    std::vector<std::string> movieUUIDList;
    QString name;
    std::vector<unsigned int> movieIds;
    //! The group that stands for the whole playlist ("All Files"). It is told apart by this
    //! flag, not by its (translated) name: it never has members and cannot be renamed.
    bool builtIn = false;
};

bool GroupSorterAscending(const Group& a, const Group& b);
bool GroupSorterDescending(const Group& a, const Group& b);
