/*
 * Texts enter through `add`, are parsed one at a time on a worker thread and leave through `take`
 * or `takeAll`. One mutex guards both lists, the flags and the generation count. One condition
 * variable serves both the worker waiting for texts and `takeAll` waiting for the worker to run
 * dry. The parsing itself runs with the mutex released, so `add` need not wait for a long text.
 */
#include "app/session/vexareceivedtexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <utility>

VexaReceivedTexts::VexaReceivedTexts(std::function<void()> ready)
    : _ready(std::move(ready)) {}

VexaReceivedTexts::~VexaReceivedTexts() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    // False when no text was ever added. A text in mid-parse is finished first; those still
    // waiting are left unparsed.
    if (_thread.joinable()) {
        _thread.join();
    }
}

QByteArray VexaReceivedTexts::bytesOf(const QString& text) {
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    return bytes;
}

VexaReceivedTexts::Parsed VexaReceivedTexts::parse(const QString& text) {
    Parsed out;
    out.bytes = bytesOf(text);
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(out.bytes, &error);
    if (document.isObject() && document.object().contains(QLatin1String("korvala"))) {
        VexaHelper::ParseJSON(document, out.message);
        out.sessionText = true;
    } else {
        // The whole text must match, so "ProxyError" with a trailing newline is not one.
        out.sessionText = out.bytes == QByteArrayLiteral("ProxyError");
    }
    return out;
}

void VexaReceivedTexts::add(QString text) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _waiting.push_back(std::move(text));
        // Checked under the lock, so two calls cannot both start a thread.
        if (!_thread.joinable()) {
            _thread = std::thread([this] { run(); });
        }
    }
    _changed.notify_all();
}

std::vector<VexaReceivedTexts::Parsed> VexaReceivedTexts::take() {
    std::vector<Parsed> out;
    std::lock_guard<std::mutex> lock(_mutex);
    out.swap(_parsed);
    return out;
}

std::vector<VexaReceivedTexts::Parsed> VexaReceivedTexts::takeAll() {
    std::vector<Parsed> out;
    std::unique_lock<std::mutex> lock(_mutex);
    // An empty `_waiting` is not enough: the last text has already left it while it is being
    // parsed.
    _changed.wait(lock, [this] { return _waiting.empty() && !_parsing; });
    out.swap(_parsed);
    return out;
}

void VexaReceivedTexts::drop() {
    std::lock_guard<std::mutex> lock(_mutex);
    _waiting.clear();
    _parsed.clear();
    ++_generation;
}

void VexaReceivedTexts::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _stop || !_waiting.empty(); });
        if (_stop) {
            return;
        }
        const QString text = std::move(_waiting.front());
        _waiting.pop_front();
        const std::uint64_t generation = _generation;
        _parsing = true;
        lock.unlock();
        Parsed parsed = parse(text);
        lock.lock();
        _parsing = false;
        const bool first = _parsed.empty();
        // A `drop` during the parse has moved the count on, say from 3 to 4, and the result is
        // discarded.
        if (generation == _generation) {
            _parsed.push_back(std::move(parsed));
            if (first) {
                // Called under the lock, so a `take` cannot empty the list before the GUI
                // thread has been told; the call only posts.
                _ready();
            }
        }
        _changed.notify_all();
    }
}
