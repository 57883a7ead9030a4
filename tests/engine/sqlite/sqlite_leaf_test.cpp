// engine/sqlite in a program that links nothing else of the engine: no object model, no scene graph,
// as the ranking server uses it for its storage.

#include "engine/sqlite/Sqlite.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// IF NOT EXISTS lets the same text run on a new file and on one that already has the table.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS scores(name TEXT PRIMARY KEY NOT NULL, points INTEGER NOT NULL);";
// LIMIT 0 asks for no rows, but the statement still fails if the table or one of the two columns
// is missing.
constexpr const char* kProbe = "SELECT name, points FROM scores LIMIT 0";

}  // namespace

TEST(SqliteLeaf, AStoreOpensWritesAndReadsBackAndADamagedFileIsSetAside) {
    test::TempFolder folder("sqlite_leaf");
    const std::string path = folder.File("ranking.db");

    engine::Result<sqlite3*> opened = engine::sqlite::OpenOrSetAside(path, kSchema, kProbe, "NORMAL", "ranking");
    ASSERT_TRUE(opened) << opened.Message();
    sqlite3* db = *opened;
    {
        // The statements sit in a block of their own so that they are gone before sqlite3_close,
        // which returns SQLITE_BUSY while one is still open.
        engine::sqlite::Statement insert(db, "INSERT INTO scores(name, points) VALUES(?, ?)");
        ASSERT_TRUE(insert);
        // Parameters count from 1, the result columns read below from 0.
        insert.Bind(1, std::string_view("ana"));
        insert.Bind(2, int64_t{1200});
        EXPECT_EQ(insert.Step(), SQLITE_DONE);
        engine::sqlite::Statement select(db, "SELECT name, points FROM scores");
        ASSERT_EQ(select.Step(), SQLITE_ROW);
        EXPECT_EQ(select.Text(0), "ana");
        EXPECT_EQ(select.Int(1), 1200);
    }
    sqlite3_close(db);

    const std::string damaged(4096, 'x');
    test::TempFolder::WriteAll(path, damaged);
    // Journal files would belong to the old content, so they go and the damaged file is judged
    // alone. Removing a file that is not there is no error.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    opened = engine::sqlite::OpenOrSetAside(path, kSchema, kProbe, "NORMAL", "ranking");
    ASSERT_TRUE(opened) << opened.Message();
    db = *opened;
    {
        engine::sqlite::Statement count(db, "SELECT count(*) FROM scores");
        ASSERT_EQ(count.Step(), SQLITE_ROW);
        EXPECT_EQ(count.Int(0), 0);
    }
    sqlite3_close(db);
    // The end of the new name is not known here, so the search goes by its beginning.
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().starts_with("ranking.db.unreadable-")) aside = entry.path().string();
    ASSERT_FALSE(aside.empty()) << "the damaged file was not kept under another name";
    EXPECT_EQ(test::TempFolder::ReadAll(aside), damaged);
}
