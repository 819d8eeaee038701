/*
 * Builds the form for a bucket's host, name and key pair, tying each text row to the account field
 * it edits.
 */
#include "app/transfer/alicloudtransferaccountwidget.h"

#include "app/transfer/alicloudfiletransferaccount.h"

namespace {

// The cast is unchecked, so the panel must be handed accounts of this kind.
AliCloudFileTransferAccount& oss(FileTransferAccount& account) {
    return static_cast<AliCloudFileTransferAccount&>(account);
}

} // namespace

AliCloudTransferAccountWidget::AliCloudTransferAccountWidget(QWidget* parent)
    : TransferAccountWidget(2, "AliCloudTransferAccountWidget", QSize(422, 480), parent) {
    lineEditHost = addTextRow(tr("Host:"), "lineEditHost");
    // A binding returns a reference to the field of whichever account it is passed, so it stores
    // no account itself.
    bindText(lineEditHost, [](FileTransferAccount& a) -> QString& { return oss(a).host; });
    lineEditBucket = addTextRow(tr("Bucket:"), "lineEditBucket");
    bindText(lineEditBucket, [](FileTransferAccount& a) -> QString& { return oss(a).bucket; });
    lineEditKeyId = addTextRow(tr("Key ID:"), "lineEditKeyId");
    bindText(lineEditKeyId, [](FileTransferAccount& a) -> QString& { return oss(a).keyId; });
    lineEditSecretAccessKey = addTextRow(tr("Secret Access Key:"), "lineEditSecretAccessKey", true);
    bindText(lineEditSecretAccessKey,
             [](FileTransferAccount& a) -> QString& { return oss(a).secretKey; });
    addPathRow();
    // The object names recur in the header's slot names; rename both together.
    finishForm("checkBox_watermark_encryptedfiles", "lineEdit_watermarkMessage",
               "pushButton_watermark_Colour", "pushButton");
}
