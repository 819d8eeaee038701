#pragma once

#include <QString>

//! The kinds of file-transfer account, chosen by the scheme of an account record.
enum class TransferAccountKind {
    None,     //!< the scheme names no kind
    Plain,    //!< a scheme containing "http" ("http", "https")
    S3,       //!< "s3"
    FTP,      //!< "ftp" (also "sftp", "ftps"), which covers FTP, FTPS and SFTP servers
    AliCloud, //!< any other scheme containing "ac" ("ac")
};

//! The kind for a scheme (in lower case as the account reader stores it): exactly "s3", exactly
//! "ftp", "sftp" or "ftps", containing "http", containing "ac", tested in that order.
TransferAccountKind TransferAccountKindForScheme(const QString& scheme);
