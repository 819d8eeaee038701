#pragma once

#include <QString>
#include <QStringList>

#include <vector>

//! The tracking-service client. Until it is built: the user id is what was put in it, a query
//! for it is only recorded, and the desktop connector's credentials come through the core's
//! `orvaneAppDirs` slot.
class Orvane {
public:
    //! Queries the id of the configured user name; recorded (the argument) for now.
    void setupUserId(bool showErrors) { userIdQueries.push_back(showErrors); }
    //! The connector's API key, server address and user name, in that order; any other count
    //! when it has no usable configuration.
    QStringList CheckOrvaneAppDirs();

    //! Empty until the user id was read.
    QString userId;
    std::vector<bool> userIdQueries;
};

//! The tracking-service client, created on first use.
Orvane* OrvaneInstance();

//! Test only: drops the instance.
void ResetOrvaneForTests();
