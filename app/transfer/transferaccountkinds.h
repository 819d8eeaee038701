#pragma once

#include <QUrl>

#include <memory>

class FileTransferAccount;

//! Makes the S3, FTP and OSS account kinds known to the application core (the factory behind
//! reading and copying accounts). `Program` calls it before the main window reads the
//! preferences; calling it again changes nothing.
void InstallTransferAccountKinds();

//! A freshly signed URL of an S3 or Alibaba Cloud OSS account (`getUrlForVexa`), for the
//! playlist's items in a sync session; an invalid one for another kind, or when the account has
//! no bucket or no key id.
QUrl SignedStorageUrl(const std::shared_ptr<FileTransferAccount>& account);
