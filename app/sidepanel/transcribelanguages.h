#pragma once

#include <QString>

#include <map>

//! The two-letter ISO 639-1 language codes with their English names, as the subtitle and
//! transcription menus name their tracks.
extern const std::map<QString, QString> TRANSCRIBE_LANGUAGES;
