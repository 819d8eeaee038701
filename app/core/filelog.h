#pragma once

#include <QString>

#include <string>

// Plain-text diagnostic logs, one file per topic in the folder "Mirelo Player" of the user's
// documents folder. Every line is stamped "[dd.MM.yy hh:mm] "; files are only ever appended to.
class FileLog {
public:
    static FileLog* instance;
    static FileLog* Get();

    static QString GetLogFolder();

    void LogToNamedFile(const char* name, const char* text);
    void LogToNamedFile(const char* name, const QString& text);
    void LogToNamedFile(const char* name, const std::string& text);
    //! Appends to the file at a full path, creating its folder when missing.
    void LogToNamedFile(QString& path, const char* text);

    //! The general log file ("duruvadeziralog.txt").
    void LogToFile(char* text);
    void LogToFile(const QString& text);
    void LogToFile(const std::string& text);
};

//! An aligned block of at least size bytes (alignment non-zero), or null.
void* malloc_aligned(size_t size, size_t alignment);
void free_aligned(void* block);
