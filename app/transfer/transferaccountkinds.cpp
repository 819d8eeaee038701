/*
 * Connects the concrete account classes to code that knows only their base. One function stores a
 * factory in the application hooks, which makes accounts by kind; the other finds the concrete
 * class of an account to get its signed URL.
 */
#include "app/transfer/transferaccountkinds.h"

#include "app/core/applicationhooks.h"
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/s3filetransferaccount.h"

namespace {

// Copies from `from` when given, else makes an account with default values.
template <class Kind>
std::shared_ptr<FileTransferAccount> make(const FileTransferAccount* from) {
    return from ? std::make_shared<Kind>(from) : std::make_shared<Kind>();
}

} // namespace

void InstallTransferAccountKinds() {
    GetApplicationHooks().makeTransferAccount =
        [](TransferAccountKind kind,
           const FileTransferAccount* from) -> std::shared_ptr<FileTransferAccount> {
        switch (kind) {
            case TransferAccountKind::S3:
                return make<S3FileTransferAccount>(from);
            case TransferAccountKind::FTP:
                return make<FTPFileTransferAccount>(from);
            case TransferAccountKind::AliCloud:
                return make<AliCloudFileTransferAccount>(from);
            default:
                // A kind not listed gives null, so callers must test the result.
                return nullptr;
        }
    };
}

QUrl SignedStorageUrl(const std::shared_ptr<FileTransferAccount>& account) {
    // The cast of a null account is null too, so it falls through to the invalid URL.
    if (auto* s3 = dynamic_cast<S3FileTransferAccount*>(account.get())) {
        return s3->bucket.isEmpty() || s3->keyId.isEmpty() ? QUrl() : QUrl(s3->getUrlForVexa());
    }
    if (auto* oss = dynamic_cast<AliCloudFileTransferAccount*>(account.get())) {
        return oss->bucket.isEmpty() || oss->keyId.isEmpty() ? QUrl() : QUrl(oss->getUrlForVexa());
    }
    return QUrl();
}
