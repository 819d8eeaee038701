#pragma once

// What the adds and the refreshes of Flow media share (shotgunaddmovie.cpp).

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace flowmedia {

//! The movie fields of a comma-separated list, empty parts left out.
QStringList fieldList(QString text);
//! One line of "flow.txt" while "shotgunEnableLogging" is on.
void log(const QString& line);
//! The first non-empty media location of the fields, in order: an uploaded movie's "url", or
//! a text field's value; null, numbers, booleans and arrays give none.
QString mediaLocation(const QJsonObject& entity, const QStringList& fields);

} // namespace flowmedia
