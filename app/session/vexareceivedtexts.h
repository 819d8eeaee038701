#pragma once

#include "app/session/vexahelper.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

//! The texts of the sync session's socket, parsed on a thread of its own in the order they
//! came: each becomes the bytes the receivers take (UTF-8, up to its first NUL) and, for a text
//! of the session's protocol (a JSON object whose root holds "korvala"), its message. The GUI
//! thread takes what is parsed in that order. The thread starts with the first text and ends
//! with the object.
class VexaReceivedTexts {
public:
    struct Parsed {
        QByteArray bytes;
        JSONParseResult message;
        //! A text of the session's protocol, or the raw "ProxyError" a relaying proxy answers a
        //! join with; any other text is the review sync's.
        bool sessionText = false;
    };

    //! `ready` runs on the parsing thread whenever parsed texts wait where none did: it hands
    //! the GUI thread a call of `take`.
    explicit VexaReceivedTexts(std::function<void()> ready);
    ~VexaReceivedTexts();
    VexaReceivedTexts(const VexaReceivedTexts&) = delete;
    VexaReceivedTexts& operator=(const VexaReceivedTexts&) = delete;

    void add(QString text);
    //! The texts parsed so far and not taken, oldest first.
    std::vector<Parsed> take();
    //! Every text added so far, parsed (this waits for the thread), oldest first.
    std::vector<Parsed> takeAll();
    //! Texts added so far and not taken are dropped: they were another connection's.
    void drop();

    //! One text as the thread parses it.
    static Parsed parse(const QString& text);
    //! A received text as the receivers take it: UTF-8, up to its first NUL.
    static QByteArray bytesOf(const QString& text);

private:
    void run();

    std::function<void()> _ready;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<QString> _waiting;
    std::vector<Parsed> _parsed;
    //! Counts the drops: a text parsed across a drop is not kept.
    std::uint64_t _generation = 0;
    bool _parsing = false;
    bool _stop = false;
    std::thread _thread;
};
