#pragma once

#include <csignal>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <string>

class QWidget;

// Everything that differs between operating systems goes through these functions; the rest of
// the program never calls the system directly for signals, the clock, sleeping, thread ids or
// C-level file access.

//! The handler of SIGINT and SIGTERM (app/core/quitsignals.h): ends the process, SIGINT with
//! exit code -1, once the unsaved work is saved when the window has armed it.
void sig_handler(int signal);

//! Installs the crash handler for SIGSEGV, SIGABRT, SIGBUS and SIGILL. Everything the handler
//! needs (the dump folder, an alternate signal stack, the loaded modules, a pipe for the symbol
//! texts) is prepared here, so the handler itself only formats into a fixed buffer and writes
//! with system calls.
void InstallExceptionHandler();

//! Same, with the documents folder given (tests point it into a temporary folder).
void InstallExceptionHandler(const std::string& documentsFolder);

//! The crash handler: writes the dump, marks it for the next start, restores the default
//! actions and re-raises the signal.
void crashHandler(int signal, siginfo_t* info, void* context);

//! The folder the dumps are written to: documents folder, "Mirelo Player", "CrashDumps".
std::string crashDumpFolder(const std::string& documentsFolder);

//! Formats a crash dump text into "buffer" (size bytes, at most size - 1 characters of text)
//! for the given stack frames; the symbol texts are read back through "symbolPipe" (a pair of
//! non-blocking pipe descriptors) or left out when it is null. Returns the text length.
//! Used by the crash handler; safe inside a signal handler.
size_t formatCrashDump(char* buffer, size_t size, int signal, void* programCounter,
                       void* const* frames, int frameCount, const int* symbolPipe);

//! True when a crash was recorded since the last call: the crash handler leaves a marker
//! beside the dump; this removes it. The start-up then shows the crash message.
bool takePendingCrashDump(const std::string& documentsFolder);

//! The URLs of the program's scheme among the application's arguments go to the URL handler.
void startProtocolHandler();

unsigned long currentThreadId();
FILE* fileOpen(const char* path, const char* mode);
//! Reads up to `count` bytes at the offset straight from the open file (no stream buffer, the
//! stream's position unchanged); the bytes read, fewer only at the file's end or on an error.
size_t fileReadAt(FILE* file, void* out, size_t count, long long offset);
size_t fileWrite(const void* data, size_t size, size_t count, FILE* file);

//! The machine's total memory in bytes ("MemTotal" of /proc/meminfo); -1 when unknown.
long GetAvailableRam();
long GetAvailableRam(const char* meminfoPath);

//! Blocks of 1 MiB and more are mapped from the system and given back when freed, whatever was
//! freed before: the allocator otherwise raises that threshold to the largest mapped block let
//! go of (up to 32 MiB), after which blocks of a few MiB (a 4K movie's packets) come from the
//! heap, whose free space stays resident. Heaps grow in steps of 1 MiB and give back their free
//! top from 4 MiB. Called first in `main`, before other threads start.
void boundHeapRetention();

//! Hands the allocator's free memory back to the system (`malloc_trim`) on a thread of its own:
//! with a large heap that takes a tenth of a second or more, which the caller does not wait for.
//! A call while one runs is dropped.
void releaseFreedMemory();

//! Seconds since the epoch with the microseconds as fraction.
double timeOfDayInSeconds();
//! Whole seconds since the epoch.
int64_t wholeSecondsNow();
//! Milliseconds since the epoch, despite the name.
long timeOfDayInMicroseconds();
long timeOfDayInMicroseconds(long seconds, long microseconds);
void sleepUSecs(unsigned int usecs);

// Hooks that other platforms answer; trivial on Linux.
void setWindowExcludedForScreenCapture(QWidget* widget, bool excluded);
void DisableScreenSaveAndSleep(bool disable);
void orderFront(long windowId);
void disableGLHiDPI(long windowId);
void registerProtocolHandler();
void releaseProtocolHandler();
bool isOrvaneConnectRunning();
bool isDarkModeForMenus();
bool isDarkMode();
