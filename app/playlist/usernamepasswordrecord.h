#pragma once

#include <QString>

//! A user name and password typed into a credentials prompt; kept in memory only.
struct UserNamePasswordRecord {
    QString userName;
    QString password;
};
