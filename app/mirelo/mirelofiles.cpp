// An asset's originals and proxies read from the service's JSON, and the choice of the file
// the player loads.

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/sidepanel/sidebar.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

float frameRateOf(const QJsonObject& entry) {
    bool ok = false;
    const float rate = entry.value("frame_rate").toString().toFloat(&ok);
    return ok ? rate : 0.0F;
}

bool closed(const MireloFile& file) {
    return "CLOSED" == file.status;
}

//! Step two of the file reading: every proxy; the first non-zero rate is returned.
float readProxies(MireloAsset& asset, const QJsonObject& json) {
    Mirelo* mirelo = MireloInstance();
    float rate = 0.0F;
    for (const QJsonValue& value : json.value("proxies").toArray()) {
        const QJsonObject entry = value.toObject();
        MireloFile file;
        file.kind = 1;
        file.id = entry.value("id").toString();
        file.name = entry.value("name").toString();
        file.originalName = file.name;
        const QJsonObject resolution = entry.value("resolution").toObject();
        file.width = resolution.value("width").toInt();
        file.height = resolution.value("height").toInt();
        file.storageId = entry.value("storage_id").toString();
        file.status = entry.value("status").toString();
        file.frameRate = frameRateOf(entry);
        file.startTimeCode = entry.value("start_time_code").toString();
        asset.files.push_back(file);
        if (0.0F == rate) {
            rate = file.frameRate;
        }
        mirelo->addMireloStorage(file.storageId, entry.value("storage_method").toString(), 1);
    }
    return rate;
}

} // namespace

void setupFiles(MireloAsset& asset, const QJsonObject& json) {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->hasUserRole("web_can_download_original")) {
        for (const QJsonValue& value : json.value("files").toArray()) {
            const QJsonObject entry = value.toObject();
            MireloFile file;
            file.originalName = entry.value("original_name").toString();
            if (!HasAllowedExtension(file.originalName)) {
                continue;
            }
            file.kind = 0;
            file.id = entry.value("id").toString();
            file.name = entry.value("name").toString();
            file.storageId = entry.value("storage_id").toString();
            file.directoryPath = entry.value("directory_path").toString();
            file.status = entry.value("status").toString();
            file.fileSetId = entry.value("file_set_id").toString();
            file.startTimeCode = entry.value("start_time_code").toString();
            if (!fileSetInFileList(asset.files, file.fileSetId)) {
                asset.files.push_back(file);
            }
            mirelo->addMireloStorage(file.storageId, entry.value("storage_method").toString(), 0);
        }
    }
    const float rate = readProxies(asset, json);
    for (MireloFile& file : asset.files) {
        if (0 == file.kind) {
            file.frameRate = rate;
        }
    }
}

void setupProxyFiles(MireloAsset& asset, const QJsonObject& json) {
    readProxies(asset, json);
}

QJsonObject getFormatObject(const QJsonObject& json, const QString& formatId) {
    for (const QJsonValue& value : json.value("formats").toArray()) {
        const QJsonObject format = value.toObject();
        const QJsonValue id = format.value("id");
        const QString text = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
        if (text == formatId) {
            return format;
        }
    }
    return QJsonObject();
}

bool fileSetInFileList(const std::vector<MireloFile>& files, const QString& fileSetId) {
    for (const MireloFile& file : files) {
        if (file.fileSetId == fileSetId) {
            return true;
        }
    }
    return false;
}

int GetFileIndexForCloud(const MireloAsset& asset, int kind) {
    Mirelo* mirelo = MireloInstance();
    for (size_t i = 0; i < asset.files.size(); ++i) {
        const MireloFile& file = asset.files[i];
        if (file.kind != kind || !closed(file)) {
            continue;
        }
        const MireloStorage* storage = mirelo->getStorage(file.storageId);
        if (storage ? "FILE" != storage->method : mirelo->InShareSession()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int GetFileIndexForPreferredNSG(const MireloAsset& asset, int kind) {
    Mirelo* mirelo = MireloInstance();
    if (!mirelo->hasUserRole("can_read_storages")) {
        return -1;
    }
    const QString preferred =
        QString::fromStdString(GetApplicationState()->mireloPreferredNSGForOrginalFiles);
    if (preferred.isEmpty() || 0 != kind) {
        return -1;
    }
    for (size_t i = 0; i < asset.files.size(); ++i) {
        const MireloFile& file = asset.files[i];
        const MireloStorage* storage = mirelo->getStorage(file.storageId);
        if (0 == file.kind && closed(file) && storage && storage->id == preferred) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int GetDefaultFileToAddFromAsset(MireloAsset& asset, int versionType) {
    Mirelo* mirelo = MireloInstance();
    const int cloudProxy = GetFileIndexForCloud(asset, 1);
    const QString picked = mirelo->getUserSelectedStorage(asset.id);
    if (!picked.isEmpty()) {
        if (const MireloStorage* storage = mirelo->getStorage(picked)) {
            for (size_t i = 0; i < asset.files.size(); ++i) {
                if (asset.files[i].storageId == storage->id && closed(asset.files[i])) {
                    return static_cast<int>(i);
                }
            }
        }
    }
    const int gateway = GetFileIndexForPreferredNSG(asset, 0);
    if (0 == versionType) {
        if (-1 != gateway) {
            return gateway;
        }
        const int cloudOriginal = GetFileIndexForCloud(asset, 0);
        return -1 != cloudOriginal ? cloudOriginal : cloudProxy;
    }
    if (-1 != cloudProxy) {
        return cloudProxy;
    }
    return -1 != gateway ? gateway : GetFileIndexForCloud(asset, 0);
}

bool IsFileTypeSupported(const QString& mediaType) {
    if ("audio" == mediaType || "video" == mediaType || "image" == mediaType ||
        "pdf" == mediaType) {
        return true;
    }
    return GetApplicationState()->mireloShowAllTypes;
}

bool HasAllowedExtension(const QString& name) {
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty()) {
        return false;
    }
    for (const std::string& ext : GetApplicationState()->GetAllSupportedExt()) {
        QString extension = QString::fromStdString(ext);
        if (extension.startsWith('.')) {
            extension.remove(0, 1);
        }
        if (0 == extension.compare(suffix, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void UpdateMireloUI() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->UpdateUserInterface();
        }
    } else if (Sidebar* sidebar = window->getSidebar()) {
        sidebar->UpdateUserInterface();
    }
}
