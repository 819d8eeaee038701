/*
 * Owns the engine context for the application, drives it from the GUI tick and copies its log into
 * a file with secret option values blanked out. The constructor opens the file and registers the
 * tick; SetContext() then connects the log, the time units model, the cache limit and the font to
 * the context it is given. One shared controller is made on the first GetVlrController() call.
 */
#include "app/media/vlrcontroller.h"

#include "app/core/filelog.h"
#include "app/core/hook.h"
#include "app/media/vlrtimeunitsmodel.h"

#include <engine/core/FontSystem.h>
#include <engine/io/Cache.h>
#include <engine/io/Redact.h>
#include <engine/io/System.h>
#include <engine/qt/Tick.h>

#include <QDir>

#include <cctype>
#include <exception>

std::shared_ptr<VlrController> VlrController::instance;

namespace {

// 100 x 1024 x 1024 bytes, the limit SetContext() gives the engine's I/O cache.
constexpr uint64_t ioCacheBytes = 104857600;

bool isKeyCharacter(char c) {
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold in non-ASCII text.
    return std::isalnum(static_cast<unsigned char>(c)) || '_' == c;
}

//! Replaces the value after every secret option name in a text ("FFmpeg/EncryptionCkey: ...",
//! "...=...", quoted or not) with the engine's redaction text. The engine redacts options where
//! it logs them; this keeps any other text that names them out of the log file as well.
std::string redactSecrets(std::string text) {
    // Each slash is taken as the middle of a possible option name, widened both ways over key
    // characters. In "FFmpeg/EncryptionCkey: abc, next" the slash at 6 gives the name 0 to 21, the
    // separators end at 23 and the value "abc" runs to 26, where the comma stops it; only those
    // three characters are replaced.
    size_t position = 0;
    while ((position = text.find('/', position)) != std::string::npos) {
        size_t begin = position;
        while (begin > 0 && isKeyCharacter(text[begin - 1])) {
            --begin;
        }
        size_t end = position + 1;
        while (end < text.size() && isKeyCharacter(text[end])) {
            ++end;
        }
        if (begin == position || end == position + 1 ||
            !vl::io::isSecretOption(text.substr(begin, end - begin))) {
            // Going on from the end of the name always passes this slash, so the loop ends. In
            // "a/b/c" the second slash is still found, and "b/c" is tested too.
            position = end;
            continue;
        }
        size_t valueBegin = end;
        while (valueBegin < text.size() &&
               (':' == text[valueBegin] || '=' == text[valueBegin] || ' ' == text[valueBegin] ||
                '"' == text[valueBegin] || '\'' == text[valueBegin])) {
            ++valueBegin;
        }
        size_t valueEnd = valueBegin;
        while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != ';' &&
               text[valueEnd] != '"' && text[valueEnd] != '\'' && text[valueEnd] != ' ' &&
               text[valueEnd] != '\n' && text[valueEnd] != '}' && text[valueEnd] != ')') {
            ++valueEnd;
        }
        if (valueEnd > valueBegin) {
            text.replace(valueBegin, valueEnd - valueBegin, vl::io::redactedValue);
            // Resumes after the inserted text, whose length can differ from the value's, so the
            // replacement itself is not scanned.
            valueEnd = valueBegin + vl::io::redactedValue.size();
        }
        position = valueEnd;
    }
    return text;
}

} // namespace

VlrController::VlrController() {
    const QString folder = FileLog::GetLogFolder() + "/" + "Mirelo Player";
    QDir dir(folder);
    if (!dir.exists()) {
        // A new user may have no documents folder yet.
        QDir().mkpath(folder);
    }
    logFile.setFileName(folder + "/log.txt");
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The program runs without an engine log.
    }
    // The context is ticked first on each pass of the GUI thread's 5 ms tick.
    tickId = vl::qt::addTick([this] {
        // The tick is registered before SetContext() has supplied a context, so null is normal
        // here.
        if (context) {
            context->tick();
        }
    });
}

// The tick goes first because its function uses this object. The observer goes before the file it
// writes to is closed, and the context is released last, after the model and observer made from
// it.
VlrController::~VlrController() {
    vl::qt::removeTick(tickId);
    SetHookLog(nullptr);
    timeUnitsModel.reset();
    logObserver.reset();
    logFile.close();
    context.reset();
}

std::string VlrController::LogLine(const vl::log::Item& item) {
    // Works on a copy, as the item belongs to the engine's log; message and prefix can both carry
    // option text.
    vl::log::Item redacted = item;
    redacted.message = redactSecrets(item.message);
    redacted.prefix = redactSecrets(item.prefix);
    return "[VLR] " + vl::log::toString(redacted, vl::log::timeFlag | vl::log::prefixFlag);
}

// A null value only replaces the pointer, which makes the tick idle; the set-up below needs a real
// context.
void VlrController::SetContext(std::shared_ptr<vl::system::Context> const& value) {
    context = value;
    if (!context) {
        return;
    }
    if (logFile.isOpen()) {
        if (auto logSystem = context->getSystem<vl::log::System>()) {
            logObserver = vl::observer::ListObserver<vl::log::Item>::create(
                logSystem->observeLog(), [this](const std::vector<vl::log::Item>& items) {
                    if (!logFile.isOpen()) {
                        return;
                    }
                    for (const auto& item : items) {
                        const std::string line = LogLine(item) + "\n";
                        logFile.write(line.data(), static_cast<qint64>(line.size()));
                    }
                    // Hands the lines to the system after each batch, so they are not lost in the
                    // file's buffer if the program crashes.
                    logFile.flush();
                });
        }
    }
    // The core's lines (hook slots called before their neighbour installed them, modules that
    // did not load) go here.
    std::weak_ptr<vl::system::Context> weakContext = context;
    // Holds the context weakly, so the hook does not extend its life; lines arriving after it has
    // gone are dropped.
    SetHookLog([weakContext](const std::string& line, bool error) {
        if (auto owner = weakContext.lock()) {
            owner->log("Mirelo Player", line,
                       error ? vl::log::Type::Error : vl::log::Type::Message);
        }
    });
    timeUnitsModel = VlrTimeUnitsModel::create(context);
    if (auto io = context->getSystem<vl::io::System>()) {
        io->getCache()->setMax(ioCacheBytes);
    }
    QFile font(":/Resources/Roboto-Regular.ttf");
    if (!font.open(QIODevice::ReadOnly)) {
        context->log("VlrController", "Cannot open font", vl::log::Type::Error);
        // Leaves the function, so a step added below the font would be skipped whenever the font
        // cannot be opened.
        return;
    }
    const QByteArray data = font.readAll();
    if (auto fontSystem = context->getSystem<vl::image::FontSystem>()) {
        try {
            fontSystem->addFont("Roboto-Regular", reinterpret_cast<const uint8_t*>(data.data()),
                                static_cast<size_t>(data.size()));
        } catch (const std::exception& error) {
            // A font the engine rejects is logged, and the controller stays usable without it.
            context->log("VlrController", error.what(), vl::log::Type::Error);
        }
    }
}

// The returned id is what RemoveTick() needs to stop the function again.
int VlrController::AddTick(std::function<void()> tick) {
    return vl::qt::addTick(std::move(tick));
}

void VlrController::RemoveTick(int id) {
    vl::qt::removeTick(id);
}

// The raw pointer does not own the controller; it is valid only while a shared pointer such as
// `instance` holds it. The check takes no lock.
VlrController* GetVlrController() {
    if (!VlrController::instance) {
        VlrController::instance = std::make_shared<VlrController>();
    }
    return VlrController::instance.get();
}

void ResetVlrControllerForTests() {
    // Drops this reference, and the next GetVlrController() call makes a new controller, which
    // empties the log file when it opens it.
    VlrController::instance.reset();
}
