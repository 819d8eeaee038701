#pragma once

// The JSON helpers of the reply handlers.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

//! The object as one line of JSON.
inline QString CompactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

//! The text read as a JSON object; `ok` tells whether it was one.
inline QJsonObject ParseJsonObject(const QString& text, bool* ok = nullptr) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (ok) {
        *ok = QJsonParseError::NoError == error.error && document.isObject();
    }
    return document.object();
}
