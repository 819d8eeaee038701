/*
 * Provides the player's process-level services on Linux: crash dumps, positional file reads,
 * memory size, clocks, sleeping and heap tuning, with fixed answers for desktop features that have
 * no implementation here. The crash part works in two phases joined by one global state.
 * InstallExceptionHandler() fills in paths, time offset, module table and symbol pipe while the
 * process is healthy, and crashHandler() later works from these with fixed buffers. It leaves a
 * marker file beside the dump, which takePendingCrashDump() consumes at a later start.
 */
#include "app/core/platform.h"

#include <QStandardPaths>

#include <atomic>
#include <thread>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr size_t dumpSize = 8192;
// A trace that fills all 32 slots is taken as cut off and ends with "..." in the dump.
constexpr int maxFrames = 32;
constexpr int maxModules = 512;
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL};

// One loaded segment of a program or library, covering addresses from `start` up to but not
// including `end`. Segments of the same object share one `base`.
struct Module {
    uintptr_t start = 0;
    uintptr_t end = 0;
    void* base = nullptr;
};

// Everything the crash handler touches, prepared before any crash.
struct CrashState {
    char appFolder[PATH_MAX] = {};
    char dumpFolder[PATH_MAX] = {};
    char filePrefix[PATH_MAX] = {};
    char marker[PATH_MAX] = {};
    // Seconds to add to UTC, fixed at installation; a daylight-saving change during the run does
    // not alter it.
    long utcOffset = 0;
    // Read end, then write end; -1 in both means there is no pipe and frames are written as bare
    // addresses.
    int symbolPipe[2] = {-1, -1};
    Module modules[maxModules];
    int moduleCount = 0;
    char dump[dumpSize + 1] = {};
};

CrashState crashState;
// 128 KiB for the handler to run on, since after a stack overflow the thread's own stack has no
// room left. sigaltstack() registers it for the thread that installs the handler.
alignas(16) char alternateStack[1 << 17];

// A bounded text builder: never writes past its end, always keeps a terminating zero.
struct Text {
    char* data;
    size_t size; // capacity including the terminating zero
    size_t length = 0;

    // Stops one short of `size` for the zero: with size 4, "abcdef" is kept as "abc". The zero is
    // written even when n is 0, so `size` must be at least 1.
    void add(const char* s, size_t n) {
        for (size_t i = 0; i < n && length + 1 < size; ++i) {
            data[length++] = s[i];
        }
        data[length] = 0;
    }
    void add(const char* s) {
        size_t n = 0;
        while (s[n]) {
            ++n;
        }
        add(s, n);
    }
    void addDecimal(long value, int minDigits = 1) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Subtracting from 0 in unsigned arithmetic also works for the smallest long, whose
        // negation would overflow.
        unsigned long v =
            negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        // Digits come out last first and are emitted in reverse below. The loop goes on with zeros
        // up to minDigits: 7 with two digits gives "07", and 0 still gives one digit.
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 || n < minDigits);
        if (negative) {
            add("-", 1);
        }
        while (n > 0) {
            add(&digits[--n], 1);
        }
    }
    // The C library's "%p": "0x" and lower-case hexadecimal digits, "(nil)" for null.
    void addPointer(const void* p) {
        if (!p) {
            add("(nil)");
            return;
        }
        // Two hexadecimal digits for each byte of an address are the most there can be; leading
        // zeros are not produced.
        char digits[2 * sizeof(uintptr_t)];
        int n = 0;
        uintptr_t v = reinterpret_cast<uintptr_t>(p);
        while (v > 0) {
            digits[n++] = "0123456789abcdef"[v & 0xf];
            v >>= 4;
        }
        add("0x", 2);
        while (n > 0) {
            add(&digits[--n], 1);
        }
    }
};

// Paths longer than PATH_MAX - 1 bytes are cut to fit, so the result is always terminated.
void copyPath(char* out, const std::string& text) {
    const size_t n = text.size() < PATH_MAX - 1 ? text.size() : PATH_MAX - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// Callback of dl_iterate_phdr, called once for each loaded object; returning 0 keeps the iteration
// going. The first pass finds the lowest loadable address, the second stores the segments until
// the table is full.
int collectModule(dl_phdr_info* info, size_t, void*) {
    uintptr_t low = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (PT_LOAD == info->dlpi_phdr[i].p_type && info->dlpi_phdr[i].p_vaddr < low) {
            low = info->dlpi_phdr[i].p_vaddr;
        }
    }
    if (UINTPTR_MAX == low) {
        return 0;
    }
    // Rounds the lowest segment's address down to a 4 KiB boundary: load address 0x7f0000000000
    // with a lowest offset of 0x1234 gives 0x7f0000001000.
    void* base = reinterpret_cast<void*>((info->dlpi_addr + low) & ~uintptr_t(0xfff));
    for (int i = 0; i < info->dlpi_phnum && crashState.moduleCount < maxModules; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (PT_LOAD == ph.p_type) {
            Module& m = crashState.modules[crashState.moduleCount++];
            m.start = info->dlpi_addr + ph.p_vaddr;
            m.end = m.start + ph.p_memsz;
            m.base = base;
        }
    }
    return 0;
}

// Searches the table made at installation, so an address in a library loaded later gives null,
// which the dump shows as "(nil)".
void* moduleBase(const void* address) {
    const auto a = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < crashState.moduleCount; ++i) {
        if (a >= crashState.modules[i].start && a < crashState.modules[i].end) {
            return crashState.modules[i].base;
        }
    }
    return nullptr;
}

// Reads what the C library wrote for one frame; returns false when it wrote nothing.
bool addSymbolText(Text& text, void* frame, const int* symbolPipe) {
    if (!symbolPipe) {
        return false;
    }
    char scratch[512];
    // Empties the pipe of leftovers so that they are not taken for this frame's text. The pipe is
    // non-blocking, so read() fails when nothing is left instead of waiting forever; the loop
    // below ends the same way.
    while (::read(symbolPipe[0], scratch, sizeof(scratch)) > 0) {
    }
    ::backtrace_symbols_fd(&frame, 1, symbolPipe[1]);
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(symbolPipe[0], scratch, sizeof(scratch));
        if (n <= 0) {
            break;
        }
        // Text that no longer fits is dropped by the builder, but the pipe is still read to its
        // end.
        text.add(scratch, static_cast<size_t>(n));
        any = true;
    }
    return any;
}

// The instruction the signal interrupted, taken from the saved registers. Null on other processors
// makes formatCrashDump() fall back to the first frame.
void* programCounter(void* context) {
    if (!context) {
        return nullptr;
    }
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

// Local civil time from seconds since the epoch and a fixed offset, without the C library's
// time zone code (which may lock or allocate).
void addLocalTime(Text& text, long seconds) {
    long days = seconds / 86400;
    long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 second gives day 0
    // and rest -1, which becomes day -1 and second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to year, month, day (proleptic Gregorian calendar).
    days += 719468;
    // The shift counts days from 1 March of year 0, which puts a leap day at the end of its year;
    // an era is 400 years, or 146097 days. For 1970-01-01 the shifted count is 719468: era 4, day
    // of era 135080, year of era 369, day of year 306.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so 10 and 11 are January and February of the next calendar year.
    // Day of year 306 gives mp 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    text.addDecimal(day, 2);
    text.add("_");
    text.addDecimal(month, 2);
    text.add("_");
    text.addDecimal(year, 4);
    text.add("_");
    text.addDecimal(rest / 3600, 2);
    text.add("_");
    text.addDecimal(rest / 60 % 60, 2);
    text.add("_");
    text.addDecimal(rest % 60, 2);
}

// write() may take just part of the data, so the rest is offered again; an interrupted call is
// repeated, and another error or a zero result gives false.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && EINTR == errno) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string crashDumpFolder(const std::string& documentsFolder) {
    return documentsFolder + "/Mirelo Player/CrashDumps";
}

// Builds the strings and looks up the time zone here because both may allocate or lock, which a
// crashing process cannot afford. A repeated call keeps an existing pipe and builds the module
// table anew.
void InstallExceptionHandler(const std::string& documentsFolder) {
    copyPath(crashState.appFolder, documentsFolder + "/Mirelo Player");
    copyPath(crashState.dumpFolder, crashDumpFolder(documentsFolder));
    copyPath(crashState.filePrefix, crashDumpFolder(documentsFolder) + "/DuruvaDezira_crashDump");
    copyPath(crashState.marker, crashDumpFolder(documentsFolder) + "/.newCrashDump");

    const time_t now = ::time(nullptr);
    struct tm local = {};
    ::localtime_r(&now, &local);
    crashState.utcOffset = local.tm_gmtoff;

    if (crashState.symbolPipe[0] < 0 &&
        ::pipe2(crashState.symbolPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        crashState.symbolPipe[0] = crashState.symbolPipe[1] = -1;
    }
    crashState.moduleCount = 0;
    ::dl_iterate_phdr(collectModule, nullptr);

    // The first backtrace loads the unwinder; do it now rather than while crashing.
    void* frames[maxFrames];
    const int count = ::backtrace(frames, maxFrames);
    if (count > 0 && crashState.symbolPipe[1] >= 0) {
        // Runs the symbol path once as well, with the dump buffer as scratch space, and then
        // clears it.
        Text scratch{crashState.dump, sizeof(crashState.dump)};
        addSymbolText(scratch, frames[0], crashState.symbolPipe);
        std::memset(crashState.dump, 0, sizeof(crashState.dump));
    }

    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = crashHandler;
    // SA_SIGINFO passes the saved registers to the handler, and SA_ONSTACK runs it on the
    // alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int sig : crashSignals) {
        ::sigaction(sig, &action, nullptr);
    }
}

void InstallExceptionHandler() {
    InstallExceptionHandler(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

// Writes the dump's text into `buffer` and returns its length without the terminating zero. Apart
// from the module table it works on its arguments alone; a null `symbolPipe` makes it write
// addresses instead of symbols.
size_t formatCrashDump(char* buffer, size_t size, int signal, void* pc, void* const* frames,
                       int frameCount, const int* symbolPipe) {
    Text text{buffer, size};
    text.add("DuruvaDezira v1.0.5\n");
    const size_t limit = size > 1 ? size - 1 : 0;
    auto room = [&] { return text.length <= limit - 1; };
    if (frameCount <= 0) {
        text.add("no information\n");
        return text.length;
    }
    if (room()) {
        text.add("SIGNAL: ");
        text.addDecimal(signal);
        text.add("\n");
    }
    if (room()) {
        text.add("PC: ");
        if (pc) {
            text.addPointer(pc);
            text.add("\n");
        } else if (!addSymbolText(text, frames[0], symbolPipe)) {
            text.addPointer(frames[0]);
            text.add("\n");
        }
    }
    if (room()) {
        text.add("MODULE: ");
        text.addPointer(moduleBase(frames[0]));
        text.add("\n");
    }
    if (room()) {
        text.add("\nBACKTRACE:\n");
    }
    for (int i = 0; i < frameCount && room(); ++i) {
        text.add("#");
        text.addDecimal(i, 2);
        text.add(": ");
        // The C library ends a symbol line with its own newline, so one is added just after a bare
        // address.
        if (!addSymbolText(text, frames[i], symbolPipe)) {
            text.addPointer(frames[i]);
            text.add("\n");
        }
    }
    if (room() && maxFrames == frameCount) {
        text.add("...\n");
    } else if (room() && 1 == frameCount) {
        text.add("no information\n");
    }
    return text.length;
}

void crashHandler(int signal, siginfo_t*, void* context) {
    const int savedErrno = errno;
    char* dump = crashState.dump;
    for (size_t i = 0; i < sizeof(crashState.dump); ++i) {
        dump[i] = 0;
    }
    void* frames[maxFrames];
    const int count = ::backtrace(frames, maxFrames);
    const int* pipe = crashState.symbolPipe[0] >= 0 ? crashState.symbolPipe : nullptr;
    const size_t length = formatCrashDump(dump, sizeof(crashState.dump), signal,
                                          programCounter(context), frames, count, pipe);

    ::mkdir(crashState.appFolder, 0755);
    ::mkdir(crashState.dumpFolder, 0755);
    // The 64 extra bytes hold what follows the prefix: 19 characters of time, such as
    // "05_03_2024_14_07_09", and ".txt".
    char path[PATH_MAX + 64];
    Text name{path, sizeof(path)};
    name.add(crashState.filePrefix);
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    addLocalTime(name, static_cast<long>(now.tv_sec) + crashState.utcOffset);
    name.add(".txt");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // The marker is made after the whole dump has been written, so a dump cut short by a full
        // disk is not announced. The marker stays empty; its existence is the message.
        if (writeAll(fd, dump, length)) {
            const int marker =
                ::open(crashState.marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (marker >= 0) {
                ::close(marker);
            }
        }
        ::close(fd);
    }

    // The crash message is shown at the next start; a message box cannot be shown from here.
    struct sigaction action = {};
    // Must come before raise(). The signal is blocked while its handler runs, so the raised one is
    // delivered on return; with this handler still in place it would be entered again instead of
    // ending the process.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int sig : crashSignals) {
        ::sigaction(sig, &action, nullptr);
    }
    errno = savedErrno;
    // A fault recurs by itself on return; a signal that was sent (abort, kill) would not.
    ::raise(signal);
}

// Removing the marker is also the test for it, so one crash is reported once, even if two
// processes ask together. A missing marker or a failed removal gives false.
bool takePendingCrashDump(const std::string& documentsFolder) {
    const std::string marker = crashDumpFolder(documentsFolder) + "/.newCrashDump";
    return 0 == ::unlink(marker.c_str());
}

// The C library's thread handle, not the kernel's thread number; the value may be used again after
// the thread has ended.
unsigned long currentThreadId() {
    return static_cast<unsigned long>(::pthread_self());
}

FILE* fileOpen(const char* path, const char* mode) {
    return std::fopen(path, mode);
}

// Reads at a given offset without moving the file's position. It goes past the stream's buffer, so
// data written through `file` but not yet flushed is not seen. Asking for 100 bytes at offset 90
// of a 120-byte file returns 30; an error also ends the read with the bytes got so far.
size_t fileReadAt(FILE* file, void* out, size_t count, long long offset) {
    const int fd = fileno(file);
    size_t got = 0;
    while (got < count) {
        const ssize_t read = pread(fd, static_cast<char*>(out) + got, count - got,
                                   static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (read < 0 && EINTR == errno) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        got += static_cast<size_t>(read);
    }
    return got;
}

// Returns the number of whole items written, not bytes.
size_t fileWrite(const void* data, size_t size, size_t count, FILE* file) {
    return std::fwrite(data, size, count, file);
}

// Gives the machine's total memory in bytes, from the "MemTotal" line: 16384000 kB becomes
// 16777216000. A file that cannot be opened or has no such line gives -1.
long GetAvailableRam(const char* meminfoPath) {
    FILE* file = fileOpen(meminfoPath, "r");
    if (!file) {
        return -1;
    }
    long result = -1;
    char line[256];
    while (std::fgets(line, sizeof(line), file)) {
        long kb = 0;
        if (1 == std::sscanf(line, "MemTotal: %ld kB", &kb)) {
            result = static_cast<long>(static_cast<int64_t>(kb) * 1024);
            break;
        }
    }
    std::fclose(file);
    return result;
}

long GetAvailableRam() {
    return GetAvailableRam("/proc/meminfo");
}

// Wall-clock time, which can jump when the system clock is set.
double timeOfDayInSeconds() {
    struct timeval tv = {};
    ::gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

int64_t wholeSecondsNow() {
    struct timeval tv = {};
    ::gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec);
}

// The result is in milliseconds: 2 seconds and 345678 microseconds give 2345.
long timeOfDayInMicroseconds(long seconds, long microseconds) {
    return seconds * 1000 + microseconds / 1000;
}

long timeOfDayInMicroseconds() {
    struct timeval tv = {};
    ::gettimeofday(&tv, nullptr);
    return timeOfDayInMicroseconds(tv.tv_sec, tv.tv_usec);
}

void sleepUSecs(unsigned int usecs) {
    struct timespec t = {static_cast<time_t>(usecs / 1000000),
                         static_cast<long>(usecs % 1000000) * 1000};
    // nanosleep() stores the time left in `t`, so a sleep interrupted by a signal goes on for the
    // remainder and does not start over.
    while (::nanosleep(&t, &t) != 0 && EINTR == errno) {
    }
}

// These have empty bodies: a call has no effect and reports nothing.
void setWindowExcludedForScreenCapture(QWidget*, bool) {}
void DisableScreenSaveAndSleep(bool) {}
void orderFront(long) {}
void disableGLHiDPI(long) {}
void registerProtocolHandler() {}
void releaseProtocolHandler() {}
bool isOrvaneConnectRunning() {
    return false;
}
// Constant, whatever the desktop's theme.
bool isDarkModeForMenus() {
    return true;
}
bool isDarkMode() {
    return true;
}

void boundHeapRetention() {
    // Blocks of 1 MiB and more get a mapping of their own and go back to the system when freed.
    // Setting the threshold also stops glibc from raising it by itself as large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Each growth and trim of a heap changes the process's mappings under its one lock, which
    // waits for every other thread's mapping and faulting. In the allocator's 128 KiB steps the
    // GUI thread would take that lock again and again in its first seconds, while the decoders
    // map their frames, and the first frame would wait behind it: the heap grows and shrinks in
    // larger steps instead.
    mallopt(M_TOP_PAD, 1 << 20);
    // Free memory at the top of the heap is given back once it exceeds 4 MiB, well above the 1 MiB
    // padding, so that growing and trimming do not alternate.
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
}

// Returns at once; the trimming runs on a detached thread. A call made while one is running is
// dropped, not queued. The flag is static, so the thread can clear it without holding on to
// anything of the caller's.
void releaseFreedMemory() {
    static std::atomic<bool> running{false};
    if (running.exchange(true)) {
        return;
    }
    std::thread([] {
        malloc_trim(0);
        running = false;
    }).detach();
}
