#include "app/mirelo/mirelo.h"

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
