/*
 * Sends events by name through the static Analytics call and follows them to three places: the
 * log, the backend and the database in the data folder. The engine is then destroyed and the
 * database opened again, to show that the events were stored and kept their order.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Application.h"
#include "engine/store/EventLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A backend that keeps what it is sent, standing in for a remote service.
class KeptBackend : public engine::AnalyticsBackend {
public:
    explicit KeptBackend(std::vector<std::string>& out) : out_(out) {}
    void Send(std::string_view name, const engine::Value&) override { out_.emplace_back(name); }

private:
    std::vector<std::string>& out_;
};

TEST(Analytics, EventsByNameGoToTheLocalLogInTheDataFolderAndToTheBackend) {
    test::TempFolder dir("fl_analytics");
    std::vector<std::string> sent;
    {
        // The inner scope ends the engine before the file is read back. The list of sent names
        // lives outside it because the backend is destroyed along with its owner.
        engine::Engine engine;
        engine::Application::SetDataPath(dir.Path());
        test::LogCapture log;
        auto& analytics = engine.GetSystem<engine::Analytics>();
        analytics.SetBackend(std::make_unique<KeptBackend>(sent));
        engine::Analytics::Event("stage0_clear");
        engine::Analytics::Event("get_shotgun");
        engine::Analytics::Event("stage1_clear");
        EXPECT_EQ(analytics.LocalLog().Count("stage0_clear"), 1);
        EXPECT_EQ(log.Count({"analytics", "get_shotgun"}), 1);
    }

    EXPECT_EQ(sent, (std::vector<std::string>{"stage0_clear", "get_shotgun", "stage1_clear"}));
    ASSERT_TRUE(std::filesystem::exists(dir.File("analytics.db")));
    engine::EventLog log(dir.File("analytics.db"));
    std::vector<std::string> names;
    // Ten is more than the three events sent, so the whole log comes back, oldest first, and can
    // be compared directly with the backend's list.
    for (const auto& e : log.Recent(10)) names.push_back(e.name);
    EXPECT_EQ(names, sent);
}

}  // namespace
