#pragma once

#include <string>

//! The watermark settings of a media item.
struct WaterMark {
    int red = 255;
    int green = 255;
    int blue = 255;
    int alpha = 255;
    int shadow = 255;
    bool show = false;
    bool appendUserName = false;
    //! Only for the service's proxies (its "show_in_context" is "proxies").
    bool proxiesOnly = false;
    std::string message;
    //! "top", "bottom", anything else is the centre.
    std::string position = "center";
    std::string extraText;
    //! The asset service's first line holds the date and time, and the client's address.
    bool includeDateTime = false;
    bool includeIpAddress = false;
    std::string title;
    std::string hostName;
    std::string dateText;
    std::string machineAddress;
};
