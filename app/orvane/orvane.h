#pragma once

// The tracking-service client: the credentials every request is sent with, the signed-in user's
// id, the record lists the browser and the publish dialog show, and the two caches. Its member
// functions build the requests and are the reply handlers the task controller calls.

#include "app/orvane/orvanerecords.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class QImage;

class Orvane {
public:
    Orvane();

    //! The one client, made on first use and kept until the program ends.
    static Orvane* instance;

    //! Copies the server address, user name and API key from the application state.
    void UpdateCredentialsFromApplicationState();
    //! The desktop connector's accounts ("~/.local/share/orvane-connect/config.json"): for each
    //! account with "api_key", "server_url" and "api_user", its non-empty values in that order.
    //! Reads no member.
    static QStringList CheckOrvaneAppDirs();
    //! Asks for the id of `apiUser`; with `showSuccess` the user is told once it is known.
    void setupUserId(bool showSuccess);
    void setupUserIdResponse(QString& reply, void* blindData);

    //! `image` fitted, centred, into width x height over black (transparent or opaque).
    QImage ScaleImage(QImage& image, int width, int height, bool transparent);

    std::vector<OrvaneProject> exportProjects;
    std::vector<OrvaneMovie> exportMovies;
    std::vector<OrvaneProject> projects;
    std::vector<OrvaneMovie> movies;
    std::vector<OrvaneReviewItem> reviewItems;
    std::vector<OrvaneListItem> listItems;
    std::vector<OrvaneNote> notes;
    QString serverUrl;
    QString apiUser;
    QString apiKey;
    //! Empty until the user-id query has answered.
    QString userId;
    //! The component the user picked, by version id.
    QMap<std::string, std::string> userSelectedComponents;
    //! Storage-location id to its label.
    std::map<QString, QString> locationLabels;
};

//! The tracking-service client, created on first use.
Orvane* OrvaneInstance();

//! Puts the desktop connector's reader into the core's `orvaneAppDirs` slot; makes no client.
//! Called before the preferences are first loaded.
void InstallOrvaneHooks();

//! Test only: drops the instance.
void ResetOrvaneForTests();
