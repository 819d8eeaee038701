#pragma once

#include <QJsonArray>

#include <map>
#include <mutex>

//! The store of annotations, frame notes and markers per media item. Until the annotation
//! model exists it keeps, per item, the session arrays handed to its readers and gives them
//! back to its writers. Every call takes the store's recursive lock.
class DisplayStore {
public:
    void saveSessionMarkersWrite(QJsonArray& out, unsigned int itemId);
    void saveSessionNoteWrite(QJsonArray& out, unsigned int itemId);
    void saveSessionMarkersRead(QJsonArray const& in, unsigned int itemId);
    void saveSessionNoteRead(QJsonArray const& in, unsigned int itemId);
    //! Annotations of older session documents.
    void saveSessionRead(QJsonArray const& in, unsigned int itemId);

private:
    std::recursive_mutex _mutex;
    std::map<unsigned int, QJsonArray> _markers;
    std::map<unsigned int, QJsonArray> _notes;
};

//! The annotation store, created on first use.
DisplayStore* GetDisplayStore();

//! Test only: drops the instance, so the next GetDisplayStore() makes a new one.
void ResetDisplayStoreForTests();
