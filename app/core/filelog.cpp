/*
 * Appends time-stamped lines to text logs and hands out aligned memory blocks. Each logging
 * overload reduces its text to a char pointer and ends in the LogToNamedFile that takes a full
 * path, which opens and closes the file for every line. The two memory functions belong together:
 * free_aligned reads an address that malloc_aligned stored just before the block.
 */
#include "app/core/filelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

FileLog* FileLog::instance = nullptr;

FileLog* FileLog::Get() {
    if (!instance) {
        instance = new FileLog;
    }
    return instance;
}

QString FileLog::GetLogFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void FileLog::LogToNamedFile(QString& path, const char* text) {
    const QDir dir = QFileInfo(path).absoluteDir();
    if (!dir.exists()) {
        dir.mkpath(".");
    }
    QFile file(path);
    // Append mode creates a missing file; when the file cannot be opened the line is dropped
    // without notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return;
    }
    QByteArray line = QDateTime::currentDateTime().toString("[dd.MM.yy hh:mm] ").toUtf8();
    line += text;
    line += '\n';
    file.write(line);
    file.flush();
    file.close();
}

void FileLog::LogToNamedFile(const char* name, const char* text) {
    // The three places are filled in one pass, so a percent sign inside the folder or name stays
    // as it is.
    QString path =
        QString("%1/%2/%3").arg(GetLogFolder(), "Mirelo Player", QString::fromUtf8(name));
    LogToNamedFile(path, text);
}

void FileLog::LogToNamedFile(const char* name, const QString& text) {
    LogToNamedFile(name, text.toUtf8().constData());
}

void FileLog::LogToNamedFile(const char* name, const std::string& text) {
    LogToNamedFile(name, text.c_str());
}

void FileLog::LogToFile(char* text) {
    QString path = QString("%1/%2/%3log.txt")
                       .arg(GetLogFolder(), "Mirelo Player", QString("DuruvaDezira").toLower());
    LogToNamedFile(path, text);
}

void FileLog::LogToFile(const QString& text) {
    QByteArray bytes = text.toUtf8();
    LogToFile(bytes.data());
}

void FileLog::LogToFile(const std::string& text) {
    std::string copy = text;
    LogToFile(copy.data());
}

void* malloc_aligned(size_t size, size_t alignment) {
    if (0 == alignment) {
        return nullptr;
    }
    void* block = std::malloc(size + alignment + 8);
    if (!block) {
        return nullptr;
    }
    // Rounding down from here leaves at least eight bytes before the result. With the block at
    // 1008 and an alignment of 64, start is 1080, aligned is 1024 and the block's address is
    // stored at 1016.
    const auto start = reinterpret_cast<uintptr_t>(block) + 8 + alignment;
    const uintptr_t aligned = start - start % alignment;
    void* alignedAddr = reinterpret_cast<void*>(aligned);
    assert((size_t)alignedAddr % alignment == 0);
    // The block's own address goes just before the aligned one; for an alignment that is not a
    // multiple of a pointer's that place is not aligned for a pointer, so it is copied bytewise.
    std::memcpy(static_cast<char*>(alignedAddr) - sizeof(void*), &block, sizeof(void*));
    return alignedAddr;
}

void free_aligned(void* block) {
    if (block) {
        void* original = nullptr;
        std::memcpy(&original, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
        std::free(original);
    }
}
