/*
 * Turns a colour profile into JSON in two separate forms and compares file paths. The preferences
 * record is written and read back here under the field names. The profile file uses its own keys
 * and spells the LUT order as a word; OcioController::SetupProfileFromFile reads it, so a key
 * changed on one side must change on the other.
 */
#include "app/colour/ocioprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

void OCIOProfile::jsonWrite(QJsonObject& json) const {
    json["name"] = name;
    json["display"] = display;
    json["view"] = view;
    json["look"] = look;
    json["colourSpace"] = colourSpace;
    json["lutPath"] = lutPath;
    json["lutOrder"] = lutOrder;
    json["ocioConfigPath"] = ocioConfigPath;
    json["profileConfigPath"] = profileConfigPath;
}

void OCIOProfile::jsonRead(const QJsonObject& json) {
    name = json.value("name").toString();
    display = json.value("display").toString();
    view = json.value("view").toString();
    look = json.value("look").toString();
    colourSpace = json.value("colourSpace").toString();
    lutPath = json.value("lutPath").toString();
    lutOrder = json.value("lutOrder").toInt(0);
    ocioConfigPath = json.value("ocioConfigPath").toString();
    profileConfigPath = json.value("profileConfigPath").toString();
}

// The name, `temporary` and the profile file path are left out, so a reader has to supply them.
bool OCIOProfile::saveToFile(QString path) const {
    QJsonObject json;
    json["ocioactivedisplay"] = display;
    json["ocioactiveview"] = view;
    json["ociolook"] = look;
    json["ocioinput"] = colourSpace;
    json["secondarylutpath"] = lutPath;
    json["ocioconfig"] = ocioConfigPath;
    json["secondarylutorder"] = lutOrder != 0 ? "precolourconfig" : "postcolourconfig";
    // Written beside the file and moved over it, so a failed write leaves the old file whole
    // and is answered as a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    const QByteArray data = QJsonDocument(json).toJson(QJsonDocument::Indented);
    // A short count or -1 both mean failure; cancelling discards the temporary file.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    // The replacement happens here, so success is not known before commit answers.
    return file.commit();
}

bool OCIOProfile::pathsEqual(const QString& a, const QString& b) {
    if (a == b) {
        return true;
    }
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    const QString canonicalA = infoA.canonicalFilePath();
    const QString canonicalB = infoB.canonicalFilePath();
    // The canonical path is empty for a file that does not exist. When both exist, symbolic links
    // are resolved, so a link equals its target.
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty()) {
        return canonicalA == canonicalB;
    }
    // Compares text alone: "/luts/x/../a.cube" equals "/luts/a.cube" even if neither exists.
    return QDir::cleanPath(infoA.absoluteFilePath()) == QDir::cleanPath(infoB.absoluteFilePath());
}
