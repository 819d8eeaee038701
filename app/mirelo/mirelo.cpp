#include "app/mirelo/mirelo.h"

#include "app/annotations/displaystore.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<Mirelo>& mireloInstance() {
    static std::unique_ptr<Mirelo> instance;
    return instance;
}

} // namespace

void Mirelo::publishOrUpdateNote(MireloPreviewNote& preview, DisplayStoreEntryNote*) {
    published.push_back(preview);
}

void Mirelo::deleteNote(QString& assetId, QString& segmentId,
                        std::function<void(const QString& error)> answered) {
    deletedNotes.emplace_back(assetId, segmentId);
    if (answered) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [answered, error = deleteNoteError] { answered(error); });
    }
}

void Mirelo::getSegmentForAssetVersion(QString& assetId, QString& segmentId, unsigned int movieId,
                                       int frame, int duration, bool toSave) {
    requestedSegments.emplace_back(assetId, segmentId);
    auto held = segmentDrawings.find(segmentId);
    if (held == segmentDrawings.end()) {
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [records = held->second, segment = segmentId.toStdString(), movieId, frame,
                        duration, toSave] {
                           DisplayStore* store = GetDisplayStore();
                           store->Lock();
                           store->RemoveCommentDrawings(movieId, frame, false);
                           store->AddCommentDrawings(records, movieId, frame, duration, segment,
                                                     toSave);
                           store->UnLock();
                       });
}

Mirelo* MireloInstance() {
    auto& instance = mireloInstance();
    if (!instance) {
        instance = std::make_unique<Mirelo>();
    }
    return instance.get();
}

void ResetMireloForTests() {
    mireloInstance().reset();
}
