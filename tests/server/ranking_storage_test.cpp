// The ranking's SQLite file: kept across restarts, and refused by name when damaged or held.

#include "tests/server/RankingTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::FetchGet;
using test::FetchPatch;

TEST(RankingStorage, ARestartedServerKeepsItsTableAndGoesOnMerging) {
    test::TempFolder dir("fl_rank");
    engine::Engine engine;
    {
        auto server = test::StartServer(dir);
        const std::string root = server->BaseUrl() + "/.json";
        ASSERT_TRUE(FetchPatch(engine, root, R"({"abc":205,"zed":300})")->GetStatus().IsOk());
        ASSERT_TRUE(FetchPatch(engine, root, R"({"abc":190})")->GetStatus().IsOk());
    }
    auto again = test::StartServer(dir);
    const std::string root = again->BaseUrl() + "/.json";
    EXPECT_EQ(FetchGet(engine, root)->Body(), R"({"abc":190,"zed":300})");
    ASSERT_TRUE(FetchPatch(engine, root, R"({"zed":100,"new":7})")->GetStatus().IsOk());
    again->Stop();
    ASSERT_TRUE(again->Start().IsOk());
    EXPECT_EQ(FetchGet(engine, again->BaseUrl() + "/.json")->Body(), R"({"abc":190,"new":7,"zed":100})");
}

TEST(RankingStorage, EveryAnsweredWriteOutlivesARestartInTheMiddleOfTheWriting) {
    test::TempFolder dir("fl_rank");
    auto server = test::StartServer(dir);
    ranking::ServerOptions sameAddress = test::OptionsFor(dir.File("ranking.db"));
    sameAddress.port = server->Port();
    constexpr int kClients = 8, kWrites = 150;
    std::vector<std::vector<bool>> answered(kClients, std::vector<bool>(kWrites, false));
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int w = 0; w < kWrites; ++w) {
                httplib::Client client("127.0.0.1", sameAddress.port);
                client.set_connection_timeout(1, 0);
                std::string body = "{\"c";
                body.append(std::to_string(c)).append("_").append(std::to_string(w)).append("\":").append(std::to_string(w)).append("}");
                auto res = client.Patch("/.json", body, "application/json");
                answered[size_t(c)][size_t(w)] = res && res->status == 200;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    server->Stop();
    server = std::make_unique<ranking::RankingServer>(sameAddress);
    ASSERT_TRUE(server->Start().IsOk());
    for (std::thread& t : clients) t.join();

    engine::Engine engine;
    engine::Result<engine::Value> table = FetchGet(engine, server->BaseUrl() + "/.json")->BodyJson();
    ASSERT_TRUE(table.IsOk());
    int kept = 0;
    for (int c = 0; c < kClients; ++c)
        for (int w = 0; w < kWrites; ++w) {
            if (!answered[size_t(c)][size_t(w)]) continue;
            std::string name = "c";
            name.append(std::to_string(c)).append("_").append(std::to_string(w));
            const engine::Value* v = table->Find(name);
            ASSERT_NE(v, nullptr) << name << " was answered but is gone";
            EXPECT_EQ(v->AsNumber(), w);
            ++kept;
        }
    EXPECT_GT(kept, kClients * kWrites / 2);  // most writes found a server
}

void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(RankingStorage, ADatabaseFileThatIsDamagedOrHeldIsANamedErrorAtStartAndIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* named;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { test::TempFolder::WriteAll(p, std::string(8192, 'x')); }, "is damaged"},
        {"a database cut in half",
         [](const std::string& p) {
             Sql(p, "CREATE TABLE ranking(name TEXT PRIMARY KEY NOT NULL, record INTEGER NOT NULL) WITHOUT ROWID;"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                    "INSERT INTO ranking SELECT 'player' || i, i FROM n;");
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         },
         "is damaged"},
        {"a ranking table of another shape", [](const std::string& p) { Sql(p, "CREATE TABLE ranking(who TEXT, secs REAL);"); },
         "another shape"},
        {"a row no PATCH could write",
         [](const std::string& p) {
             Sql(p, "CREATE TABLE ranking(name TEXT PRIMARY KEY NOT NULL, record INTEGER NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO ranking VALUES('ok', 5), ('a.b', 7);");
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir("fl_rank");
        const std::string path = dir.File("ranking.db");
        c.make(path);
        const std::string bytes = test::TempFolder::ReadAll(path);
        ranking::RankingServer server(test::OptionsFor(path));
        const engine::Status started = server.Start();
        EXPECT_TRUE(started.IsFailed());
        EXPECT_NE(started.Message().find(path), std::string::npos) << started.Message();
        EXPECT_NE(started.Message().find(c.named), std::string::npos) << started.Message();
        EXPECT_FALSE(server.IsRunning());
        EXPECT_EQ(server.Port(), 0);
        EXPECT_EQ(test::TempFolder::ReadAll(path), bytes);
    }

    // A file another server holds.
    test::TempFolder dir("fl_rank");
    auto first = test::StartServer(dir);
    ranking::RankingServer second(test::OptionsFor(dir.File("ranking.db")));
    const engine::Status started = second.Start();
    EXPECT_TRUE(started.IsFailed());
    EXPECT_NE(started.Message().find("locked by another process"), std::string::npos) << started.Message();
    engine::Engine engine;
    EXPECT_EQ(FetchGet(engine, first->BaseUrl() + "/.json")->Body(), "null");
}

}  // namespace
