#pragma once

#include <QString>

//! The kinds of file-transfer account, chosen by the scheme of an account record.
enum class TransferAccountKind {
    None,     //!< the scheme names no kind
    Plain,    //!< "http", "https"
    S3,       //!< "s3"
    FTP,      //!< "ftp", also FTPS and SFTP ("ftps", "sftp")
    AliCloud, //!< "ac", "oss"
};

//! The kind for a scheme (compared exactly, in lower case as the account reader stores it).
TransferAccountKind TransferAccountKindForScheme(const QString& scheme);
