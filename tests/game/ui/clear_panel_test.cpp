// The final clear panel and the defeat screen: the record fixed and the totals shown on opening,
// the nickname taken from the field and saved, and the pops, which run on game time.

#include "game/ui/ClearPanel.h"
#include "game/ui/DieScreen.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/progression/SaveManager.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::Handle;

// Builds a clear panel and a defeat screen by hand, opens them by activating their root objects,
// and reads back texts, save data and scale. The totals are set before the root is activated,
// since opening is what reads them; the nickname is typed afterwards. Steps at time scale 0 must
// leave the pops standing, steps at 1 must finish them. The data path and the time scale are
// static state that outlasts a test, so the fixture puts both back.
constexpr float kFrame = 1.0f / 60;

class ClearPanelTest : public ::testing::Test {
protected:
    // The data path is switched before the save manager exists, so what it stores lands in the
    // temporary folder. The engine member is already constructed when this body creates objects.
    ClearPanelTest() {
        previousData = engine::Application::DataPath();
        engine::Application::SetDataPath(folder.Path());
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        root = GameObject::Create("ClearPanel", canvas);
        // Inactive before the panel is added beneath it, so the opening waits until a test has set
        // the totals.
        root->SetActive(false);
        GameObject* panelObject = GameObject::Create("Panel", root);
        panelObject->transform.SetLocalScale(glm::vec3(0));
        auto text = [&](const char* name) { return GameObject::Create(name, panelObject)->AddComponent<engine::Text>(); };
        engine::Text* time = text("ClearTime");
        engine::Text* heads = text("HeadShots");
        field = GameObject::Create("NameField", panelObject)->AddComponent<engine::InputField>();
        buttons = GameObject::Create("Buttons", panelObject);
        ranking = GameObject::Create("RankingPanel", panelObject);
        ranking->SetActive(false);
        panel = panelObject->AddComponent<game::ClearPanel>([&](game::ClearPanel& p) {
            p.cleartime = Handle(time);
            p.headshot = Handle(heads);
            p.nameField = Handle(field);
            p.resultButton = Handle(buttons);
            p.rankingPanel = Handle(ranking);
        });
    }
    ~ClearPanelTest() override {
        engine::Time::SetTimeScale(1);
        engine::Application::SetDataPath(previousData);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    float Scale(const engine::Component& c) const { return c.transform().LocalScale().x; }

    // Declared before the engine and so destroyed after it: the folder outlives the objects that
    // use it.
    test::TempFolder folder{"fl_clear_panel"};
    std::string previousData;
    engine::Engine engine;
    game::SaveManager* save = nullptr;
    GameObject *root = nullptr, *buttons = nullptr, *ranking = nullptr;
    engine::InputField* field = nullptr;
    game::ClearPanel* panel = nullptr;
};

TEST_F(ClearPanelTest, OpeningFixesTheRecordShowsTheTotalsAndGrowsThePanelOnGameTime) {
    // 3725 s is 62 × 60 + 5, so minutes run past 60 without turning into hours; 59 s still shows
    // its 0m.
    const struct {
        int total, heads;
        const char *time, *headLine;
    } cases[] = {{3725, 57, "Total Clear Time : 62m 5s", "Total Head shots : 57"},
                 {59, 0, "Total Clear Time : 0m 59s", "Total Head shots : 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        save->totalPlayTime = c.total;
        save->totalHeadshot = c.heads;
        // Lower than either total, so a panel that kept the shorter time would fail here.
        save->playTimerecord = 1;
        engine::Time::SetTimeScale(0);
        root->SetActive(true);
        EXPECT_EQ(save->playTimerecord, c.total) << "each opening overwrites the record";
        EXPECT_EQ(panel->cleartime->text, c.time);
        EXPECT_EQ(panel->headshot->text, c.headLine);
        EXPECT_FALSE(buttons->ActiveSelf());
        Frames(30);
        EXPECT_EQ(Scale(*panel), 0) << "the grow stands still at time scale 0";
        engine::Time::SetTimeScale(1);
        // 0.1 s catches the grow midway; the 20 frames after it bring the total to about 0.43 s,
        // past its end.
        Frames(6);
        EXPECT_GT(Scale(*panel), 0);
        EXPECT_LT(Scale(*panel), 1);
        Frames(20);
        EXPECT_FLOAT_EQ(Scale(*panel), 1);
        // Shown again so that the second case proves anew that opening hides them.
        buttons->SetActive(true);
        root->SetActive(false);
        EXPECT_EQ(Scale(*panel), 0) << "closed, it grows from nothing again";
    }
}

TEST_F(ClearPanelTest, ShowRankingStoresTheTrimmedNicknameOpensTheRankingAndSaves) {
    save->stage = 22;
    root->SetActive(true);
    // The escaped bytes are U+200B, a zero-width space. Those at the ends go, while the ordinary
    // spaces around the name stay.
    field->SetText("\xE2\x80\x8B ace \xE2\x80\x8B");
    panel->ShowRanking();
    EXPECT_EQ(save->nickName, " ace ");
    EXPECT_TRUE(ranking->ActiveSelf());
    // Overwritten in memory, so Load can bring the name back only from what ShowRanking stored.
    save->nickName = "changed";
    save->Load();
    EXPECT_EQ(save->nickName, " ace ") << "the nickname was saved";
}

TEST(DieScreen, PopsFromNothingToALittleOverItsSizeOnGameTime) {
    engine::Engine engine;
    GameObject* screen = GameObject::Create("DieObj");
    screen->SetActive(false);
    auto* die = screen->AddComponent<game::DieScreen>();
    engine::Time::SetTimeScale(0);
    screen->SetActive(true);
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(die->transform().LocalScale().x, 0);
    engine::Time::SetTimeScale(1);
    // 0.25 s of a 0.5 s pop: 1 - 0.5² = 0.75 of 1.1 is 0.825. One frame more would give about
    // 0.86, still within the tolerance.
    for (int i = 0; i < 15; ++i) engine.Step(kFrame);
    // OutQuad: three quarters of the way at half the time.
    EXPECT_NEAR(die->transform().LocalScale().x, 1.1f * 0.75f, 0.05f);
    for (int i = 0; i < 30; ++i) engine.Step(kFrame);
    EXPECT_FLOAT_EQ(die->transform().LocalScale().x, 1.1f);
    // No step runs between hiding and showing, so the return to zero cannot depend on a frame
    // passing.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(die->transform().LocalScale().x, 0) << "each showing pops in again";
}

}  // namespace
