#pragma once

#include <QString>

#include <string_view>
#include <unordered_map>

//! The language codes of subtitle tracks and transcriptions with their English names: the
//! two-letter ISO 639-1 codes and the two script variants of Chinese, "zh-Hans" and "zh-Hant".
//! Looked up by exact, case-sensitive code.
extern const std::unordered_map<std::string_view, std::string_view> TRANSCRIBE_LANGUAGES;

//! The name of a language code, "Unknown" for a code the table lacks.
QString TranscribeLanguageName(const QString& code);
