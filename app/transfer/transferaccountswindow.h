#pragma once

class QWidget;

//! Shows the account editors: the stored transfer accounts with Add and Delete, the editor panel
//! of the selected account and the download location. They are the preferences dialog's own
//! account page, which is not among its tabs, hosted in a window of their own ("Transfer
//! Accounts", a child window of the preferences dialog, made at first use). Hiding the window
//! saves the preferences, as closing the preferences does. Returns the window, or null when the
//! main window has no preferences dialog.
QWidget* ShowTransferAccountEditors();
