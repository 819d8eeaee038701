/*
 * Runs two profiler sessions into the same file and parses what they leave: an empty session must
 * still give complete JSON, and a second one must replace it with one event per timer. A timer's
 * event is written when the timer goes out of scope, so timers have to end before endSession().
 */
#include "app/core/profiler.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

TEST(Profiler, WritesTraceEvents) {
    mirelo::test::TempDir dir;
    const auto path = (dir / "trace.json").string();
    Profiler::Get().beginSession("empty", path);
    Profiler::Get().endSession();
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QByteArray("{\"otherData\": {},\"traceEvents\":[]}"), file.readAll());
    }
    Profiler::Get().beginSession("two", path);
    {
        ProfilerTimer outer("say \"hi\"");
        // Joining ends the inner timer before the outer one leaves its scope, which fixes the
        // order of events and makes the outer duration at least as long.
        std::thread([] { ProfilerTimer inner("thread"); }).join();
    }
    Profiler::Get().endSession();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto events = QJsonDocument::fromJson(file.readAll()).object()["traceEvents"].toArray();
    ASSERT_EQ(2, events.size());
    EXPECT_EQ("thread", events[0].toObject()["name"].toString());
    // Double quotes in a name become single ones, which keeps the JSON parseable.
    EXPECT_EQ("say 'hi'", events[1].toObject()["name"].toString());
    EXPECT_EQ("X", events[1].toObject()["ph"].toString());
    EXPECT_GE(events[1].toObject()["dur"].toDouble(), events[0].toObject()["dur"].toDouble());
}
