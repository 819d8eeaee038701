/*
 * Fixes the text form of the session protocol from both sides: the exact output of the two
 * writers, and what the parser returns for complete, partial and malformed input. The parser is
 * expected to fall back to defaults field by field, without rejecting the message. A round trip
 * joins the two sides, and a last test covers the counter of the mutex class.
 */
#include "app/session/vexahelper.h"

#include <QJsonDocument>

#include <string>

#include <gtest/gtest.h>

namespace {

// Every field is an object of its own in one array, so the order belongs to the format, and the
// texts are compared whole.
TEST(VexaFraming, WritesTheNineFieldsInTheirOrder) {
    // A sync command: string id, its own type, the time stamp as "%lu" text.
    EXPECT_EQ(R"({"korvala":[{"sessionKey":"KEY"},{"command":"Zoom"},{"args":["2","0.5"]},)"
              R"({"type":"single"},{"includeMe":"true"},{"commandId":"abc0"},)"
              R"({"syncObjectId":7},{"sender":"42"},{"timeStamp":"1700000000"}]})",
              VexaHelper::SyncCommandText("abc0", 7, "single", "KEY", "Zoom", {"2", "0.5"}, "true",
                                          1700000000, "42"));
    // A session command: the number -1, type "single", empty args, an argument cut at a NUL.
    std::string cut("ab", 2);
    // The NUL is appended as a character because a literal would end at it. The string then holds
    // five characters, of which only "ab" may be written.
    cut += '\0';
    cut += "cd";
    EXPECT_EQ(R"({"korvala":[{"sessionKey":""},{"command":"SvrTickRsp"},{"args":[]},)"
              R"({"type":"single"},{"includeMe":"false"},{"commandId":-1},)"
              R"({"syncObjectId":-1},{"sender":"42"},{"timeStamp":"5"}]})",
              VexaHelper::SessionCommandText(-1, -1, "", "SvrTickRsp", {}, "false", 5, "42"));
    EXPECT_NE(std::string::npos,
              VexaHelper::SessionCommandText(-1, -1, "", "X", {cut}, "false", 5, "42")
                  .find(R"({"args":["ab"]})"));
}

// Takes ready-made objects as text, so a row can pass one field, several fields or an object with
// two keys.
std::string message(const std::string& fields) {
    return R"({"korvala":[)" + fields + "]}";
}

// Untouched fields keep their defaults: "\xff" as command id, -1 as object id, 0 as time stamp.
// Bad input may give another value than missing input: the object id "abc" reads as 0, and a
// numeric command id as an empty text. In an object with two keys the first one in the text
// counts, so "sender" is read and the "command" after it is not.
TEST(VexaFraming, ParsesEachFieldWithItsDefaultsAndTheFirstKeyRule) {
    const struct {
        const char* name;
        std::string text;
        std::string commandId;
        int syncObjectId;
        std::int64_t timeStamp;
        std::string sender;
        std::string command;
        std::vector<std::string> args;
    } rows[] = {
        {"no korvala", R"({"other":1})", "\xff", -1, 0, "", "", {}},
        {"not JSON", "ProxyError", "\xff", -1, 0, "", "", {}},
        {"korvala an object", R"({"korvala":{"command":"Zoom"}})", "\xff", -1, 0, "", "", {}},
        {"stamp number",
         message(R"({"timeStamp":1700000000})"),
         "\xff",
         -1,
         1700000000,
         "",
         "",
         {}},
        // The writer sends the stamp as text; a server that relays it unchanged keeps it.
        {"stamp text",
         message(R"({"timeStamp":"1700000000"})"),
         "\xff",
         -1,
         1700000000,
         "",
         "",
         {}},
        {"stamp beyond 32 bits",
         message(R"({"timeStamp":3000000000})"),
         "\xff",
         -1,
         3000000000,
         "",
         "",
         {}},
        {"stamp not a number", message(R"({"timeStamp":"soon"})"), "\xff", -1, 0, "", "", {}},
        {"stamp fraction", message(R"({"timeStamp":1.5})"), "\xff", -1, 0, "", "", {}},
        {"object id text", message(R"({"syncObjectId":"12"})"), "\xff", 12, 0, "", "", {}},
        {"object id bad text", message(R"({"syncObjectId":"abc"})"), "\xff", 0, 0, "", "", {}},
        {"object id number", message(R"({"syncObjectId":7})"), "\xff", 7, 0, "", "", {}},
        {"numeric command id", message(R"({"commandId":5})"), "", -1, 0, "", "", {}},
        {"first key decides",
         message(R"({"sender":"9","command":"Zoom"})"),
         "\xff",
         -1,
         0,
         "9",
         "",
         {}},
        {"args append",
         message(R"({"args":["a"]},{"args":["b",3]})"),
         "\xff",
         -1,
         0,
         "",
         "",
         {"a", "b", ""}},
    };
    // Every field is checked in every row, so a value that spills into another field is noticed.
    // In the last row the argument 3 is no text; it becomes an empty one and keeps its place.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const JSONParseResult result = VexaHelper::ParseResult(row.text.c_str());
        EXPECT_EQ(row.commandId, result.commandId);
        EXPECT_EQ(row.syncObjectId, result.syncObjectId);
        EXPECT_EQ(row.timeStamp, result.timeStamp);
        EXPECT_EQ(row.sender, result.sender);
        EXPECT_EQ(row.command, result.command);
        EXPECT_EQ(row.args, result.args);
    }
}

TEST(VexaFraming, WhatTheWriterSendsReadsBackWhole) {
    const std::string text = VexaHelper::SyncCommandText("id7", 3, "list", "K", "Line",
                                                         {"1", "#0a0b0c"}, "false", 1234, "77");
    const JSONParseResult result = VexaHelper::ParseResult(text.c_str());
    EXPECT_EQ("id7", result.commandId);
    EXPECT_EQ(3, result.syncObjectId);
    EXPECT_EQ(1234, result.timeStamp);
    EXPECT_EQ("list", result.type);
    EXPECT_EQ("K", result.sessionKey);
    EXPECT_EQ("Line", result.command);
    EXPECT_EQ("77", result.sender);
    EXPECT_EQ((std::vector<std::string>{"1", "#0a0b0c"}), result.args);
}

// Locking and releasing each add one, so a single pair gives 2. The count is a running total and
// not the current depth.
TEST(VexaFraming, TheMutexCountsLocksAndReleasesAlike) {
    VexaMutex mutex;
    mutex.lock();
    mutex.release();
    EXPECT_EQ(2U, mutex.count());
}

} // namespace
