#pragma once

//! How subtitles are drawn over the viewer. For now it has no settings: the defaults are used.
struct SubtitleStyle {};
