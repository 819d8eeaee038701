/*
 * Builds the form in which an S3 account is edited. Each of the four text rows is tied to one
 * string of the account through a function that returns a reference to it, so the row needs no
 * code of its own for that string.
 */
#include "app/transfer/s3transferaccountwidget.h"

#include "app/transfer/s3filetransferaccount.h"

namespace {

// The cast has no runtime check, so the account handed in must really be an S3FileTransferAccount;
// with another kind the behaviour is undefined.
S3FileTransferAccount& s3(FileTransferAccount& account) {
    return static_cast<S3FileTransferAccount&>(account);
}

} // namespace

S3TransferAccountWidget::S3TransferAccountWidget(QWidget* parent)
    : TransferAccountWidget(1, "S3TransferAccountWidget", QSize(422, 540), parent) {
    lineEditBucket = addTextRow(tr("Bucket:"), "lineEditBucket");
    bindText(lineEditBucket, [](FileTransferAccount& a) -> QString& { return s3(a).bucket; });
    lineEditRegion = addTextRow(tr("Region:"), "lineEditRegion");
    bindText(lineEditRegion, [](FileTransferAccount& a) -> QString& { return s3(a).region; });
    lineEditKeyId = addTextRow(tr("Key ID:"), "lineEditKeyId");
    bindText(lineEditKeyId, [](FileTransferAccount& a) -> QString& { return s3(a).keyId; });
    lineEditSecretAccessKey = addTextRow(tr("Secret Access Key:"), "lineEditSecretAccessKey", true);
    bindText(lineEditSecretAccessKey,
             [](FileTransferAccount& a) -> QString& { return s3(a).secretKey; });
    addPathRow();
    finishForm("checkBox_watermark", "lineEdit_watermark", "pushButton_watermark_colour",
               "pushButton");
}
