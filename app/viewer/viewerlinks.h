#pragma once

#include <functional>
#include <string>

//! The calls the colour and compare controllers make into the parts of the application that own
//! the screen: the viewer window's redraw, the colour menus, the timeline widget and the engine
//! log. Those parts install their call when they are made; a call left empty does nothing, so
//! the controllers work on their own (and in their tests).
struct ViewerLinks {
    //! The viewer's redraw period: `ViewController::ViewUpdated(force)`.
    std::function<void(bool force)> viewUpdated;
    //! Rebuilds the input (0) or output (1) colour-space menu.
    std::function<void(int which)> buildColourMenu;
    //! Both colour-space menus, the colour-profile menu and the colour-channel menus.
    std::function<void()> buildColourMenus;
    std::function<void()> buildColourProfileMenu;
    //! Hands the current colour options to the timeline widget.
    std::function<void()> updateTimelineWidgetSettings;
    //! One message item for the engine log under the application's name. Unset, the message
    //! goes straight to the log of the engine context.
    std::function<void(const std::string& text)> logMessage;
};

//! The links, created on first use.
ViewerLinks& GetViewerLinks();

//! Test only: removes every installed link.
void ResetViewerLinksForTests();

namespace viewerlinks {

void ViewUpdated(bool force);
void BuildColourMenu(int which);
void BuildColourMenus();
void BuildColourProfileMenu();
void UpdateTimelineWidgetSettings();
//! Writes one message item to the engine log under the name "Mirelo Player".
void LogMessage(const std::string& text);

} // namespace viewerlinks
