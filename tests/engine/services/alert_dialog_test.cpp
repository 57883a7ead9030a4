/*
 * Checks that an alert raised through the static Show is recorded in the history and logged at
 * once, but handed to the presenter only when the engine finishes a frame. The tests reach the
 * same AlertDialog through the engine that is alive at the time, so an engine must exist before
 * Show is called.
 */
#include "engine/services/AlertDialog.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::Alert;
using engine::AlertDialog;

// The dialog owns its presenter, so what was shown is written to a vector that belongs to the test
// and can be read there.
class KeptPresenter : public engine::AlertPresenter {
public:
    explicit KeptPresenter(std::vector<std::string>& out) : out_(out) {}
    void Present(const Alert& a) override { out_.push_back(a.title + "|" + a.message + "|" + a.button); }

private:
    std::vector<std::string>& out_;
};

TEST(AlertDialog, BothFormsAreRecordedAndLoggedAndTheDefaultButtonIsOK) {
    engine::Engine engine;
    test::LogCapture log;
    AlertDialog::Show("No Reward", "Ad Skip");
    AlertDialog::Show("Error", "HTTP/1.1 404 Not Found", "OK");
    AlertDialog::Show("광고 준비중", "리워드 광고를 불러오는 중입니다.", "확인");

    const auto& history = engine.GetSystem<AlertDialog>().History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0], (Alert{"No Reward", "Ad Skip", "OK"}));
    EXPECT_EQ(history[1], (Alert{"Error", "HTTP/1.1 404 Not Found", "OK"}));
    EXPECT_EQ(history[2].button, "확인");
    EXPECT_EQ(log.Count({"alert", "No Reward", "Ad Skip", "OK"}), 1);
    EXPECT_EQ(log.Count({"alert", "광고 준비중"}), 1);
}

TEST(AlertDialog, ThePresenterShowsAlertsAtTheEndOfTheFrameInOrder) {
    engine::Engine engine;
    std::vector<std::string> shown;
    auto& dialog = engine.GetSystem<AlertDialog>();
    dialog.SetPresenter(std::make_unique<KeptPresenter>(shown));
    test::LogCapture quiet;

    AlertDialog::Show("a", "1");
    AlertDialog::Show("b", "2", "Later");
    EXPECT_TRUE(shown.empty());  // the game code of this frame runs on first
    engine.Step(1.0f / 60);
    EXPECT_EQ(shown, (std::vector<std::string>{"a|1|OK", "b|2|Later"}));
    // A second frame must add nothing: an alert leaves the queue once it is presented.
    engine.Step(1.0f / 60);
    EXPECT_EQ(shown.size(), 2u);
}

TEST(AlertDialog, TheHistoryKeepsOnlyTheLatestAlerts) {
    engine::Engine engine;
    test::LogCapture quiet;
    for (size_t i = 0; i < AlertDialog::kHistoryLimit + 10; ++i) AlertDialog::Show("t", std::to_string(i));
    auto& dialog = engine.GetSystem<AlertDialog>();
    // The counter covers dropped alerts too, while the history stops at the limit. With messages
    // numbered from 0, the last one is the limit plus 9, so the ten oldest must have gone.
    EXPECT_EQ(dialog.OpenedCount(), AlertDialog::kHistoryLimit + 10);
    ASSERT_EQ(dialog.History().size(), AlertDialog::kHistoryLimit);
    EXPECT_EQ(dialog.History().back().message, std::to_string(AlertDialog::kHistoryLimit + 9));
}

}  // namespace
