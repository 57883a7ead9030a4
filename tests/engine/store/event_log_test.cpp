/*
 * Exercises the event log directly on a file: appending, counting and reading back after a reopen,
 * and starting afresh when the file cannot be read.
 */
#include "engine/store/EventLog.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(EventLog, RecordsEventsInOrderAndKeepsThemAcrossRuns) {
    test::TempFolder dir("fl_events");
    const std::string path = dir.File("analytics.db");
    {
        // This log is closed at the end of the scope, so the counts below come from the file and
        // not from memory.
        engine::EventLog log(path);
        EXPECT_TRUE(log.Append("stage0_clear"));
        EXPECT_TRUE(log.Append("get_shotgun", engine::Value::Object{{"rounds", 36}}));
        EXPECT_TRUE(log.Append("stage0_clear"));
    }
    engine::EventLog log(path);
    EXPECT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Count("stage0_clear"), 2);
    EXPECT_EQ(log.Count("get_retry"), 0);

    // Picks the two newest of three events but returns them oldest first, so get_shotgun comes
    // before the second stage0_clear.
    auto recent = log.Recent(2);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].name, "get_shotgun");
    EXPECT_EQ(*recent[0].params.Find("rounds"), engine::Value(36));
    EXPECT_EQ(recent[1].name, "stage0_clear");
    EXPECT_TRUE(recent[1].params.IsNull());
    EXPECT_LT(recent[0].id, recent[1].id);
    EXPECT_EQ(recent[0].time.size(), 20u);  // 2026-01-02T03:04:05Z
}

TEST(EventLog, AnUnreadableLogIsMovedAsideAndANewOneStarted) {
    test::TempFolder dir("fl_events");
    const std::string path = dir.File("analytics.db");
    // The file has content but no database header, so it counts as unreadable rather than as new
    // and empty.
    test::TempFolder::WriteAll(path, std::string(5000, 'z'));
    test::LogCapture lines;
    engine::EventLog log(path);
    EXPECT_EQ(lines.Count({"eventlog", "moved it aside"}), 1);
    EXPECT_TRUE(log.Append("stage1_clear"));
    EXPECT_EQ(log.Count(), 1);
    // Each matching name adds 1. Exactly one match means that the old file was kept under a new
    // name, and only once.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        aside += e.path().filename().string().starts_with("analytics.db.unreadable-");
    EXPECT_EQ(aside, 1);
}

}  // namespace
