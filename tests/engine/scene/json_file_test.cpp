/*
 * Checks ReadJsonFile on one good document and three failures: no file, a folder in its place, and
 * bad syntax. Each row sets up its path, reads it, then either inspects the value or matches the
 * start of the message.
 */
#include "engine/scene/JsonFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ReadJsonFile, ADocumentIsReadWholeAndEachFailureNamesTheFileOnce) {
    test::TempFolder dir("fl_json_file");
    struct Case {
        const char* name;
        const char* text;  // null: no file; empty: a folder in its place
        std::string error;  // how the message starts, {file} standing for the path; empty: read
    };
    const Case cases[] = {
        {"good.json", R"({"b":1,"a":[true,null]})", ""},
        {"missing.json", nullptr, "cannot open {file}"},
        {"folder.json", "", "cannot read {file}: it is a directory"},
        {"bad.json", R"({"a":})", "{file}: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.name);
        // Null must be tested before the pointer is read; a null text falls through both branches
        // and leaves the path absent.
        if (c.text && !*c.text) std::filesystem::create_directory(file);
        else if (c.text) test::TempFolder::WriteAll(file, c.text);
        const engine::Result<engine::Value> read = engine::ReadJsonFile(file);
        if (c.error.empty()) {
            ASSERT_TRUE(read) << read.Message();
            ASSERT_TRUE(read->IsObject());
            // "b" comes first although "a" sorts before it, so members keep their order in the
            // file.
            EXPECT_EQ(read->AsObject()[0].first, "b");
            continue;
        }
        std::string expected = c.error;
        expected.replace(expected.find("{file}"), 6, file);
        EXPECT_TRUE(read.GetStatus().IsFailed());
        EXPECT_FALSE(read.HasValue());
        const std::string& message = read.Message();
        // Searching backwards from position 0 can match only at the start, making this a prefix
        // test that leaves the parser's own wording open.
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
        // Looks again from one character past the first match; finding nothing proves the path is
        // not repeated by an outer message.
        EXPECT_EQ(message.find(file, message.find(file) + 1), std::string::npos) << "named once: " << message;
    }
}
