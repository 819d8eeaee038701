#pragma once

#include <string>

//! Module "PublicPythonAppCommands", alias `korvalaApp`: the console's pane, the folders
//! searched for missing media, and script menus on the main window's menu bar.
class PublicPythonAppCommands {
public:
    //! Appends the text to the console's pane at once (no line break is added).
    void PrintConsoleMessage(std::string text);
    //! Forgets the folders searched for missing media (in memory; saved with the preferences).
    void ClearDirectoryCache();
    void AddMenuSeparator(std::string menuTitle);
    //! An item that runs the script file, in the menu with that title (made when missing).
    void AddMenuScript(std::string menuTitle, std::string itemText, std::string scriptPath);
};
