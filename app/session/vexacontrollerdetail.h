#pragma once

#include <QString>

#include <string>

// What the session controller's files (transport, web API, events) share.
namespace vexacontrollerdetail {

//! Whether network errors are logged ("logNetworkErrors").
bool loggingNetwork();
//! One line of "network.txt".
void logNetwork(const QString& text);
void logNetwork(const std::string& text);
//! A one-button box with the session's title and text, plain text.
void showBox(const QString& title, const QString& text);

} // namespace vexacontrollerdetail
