// Scene 0, the loading screen: its bar filled with the background load of the game scene, which
// replaces it with everything it shows already made; and DDOL's object kept across a load.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/ArtPiece.h"
#include "game/progression/DDOL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The game's own scene files: the loading tests run the real loading screen and not a small copy
// of it.
const std::string kScenes = test::kContentFolder + "/scenes/";

// The true asks for pieces on inactive objects as well, without which the art of later stages
// would be passed over.
void ArtPieces(engine::GameObject& object, std::vector<game::ArtPiece*>& out) {
    object.GetComponentsInChildren(out, true);
}

TEST(LoadingScene, ItsBarFillsWithTheLoadAndIsFullJustBeforeTheGameSceneReplacesIt) {
    test::TempFolder data("fl_loading_scene");
    // The data path belongs to the application and outlives the engine, so it is kept here and put
    // back after the inner block has destroyed the engine.
    const std::string previousData = engine::Application::DataPath();
    engine::Application::SetDataPath(data.Path());
    {
        // Made before the engine, so that warnings from its construction and from both scenes are
        // caught for the check at the end of the block.
        const test::LogCapture log;
        engine::Engine engine;
        engine::SceneManager& scenes = engine::SceneManager::Get();
        scenes.SetBuildList({kScenes + "loading.json", kScenes + "game.json"});
        // The load goes on a limited number of steps at a time, which spreads it over frames: the
        // checks below need more than ten samples of the bar, and the loop gives up after 1000.
        scenes.loadStepsPerFrame = 100;
        ASSERT_TRUE(scenes.LoadSceneNow(0));
        std::vector<float> fills;
        for (int frame = 0; frame < 1000 && scenes.ActiveSceneIndex() == 0; ++frame) {
            engine.Step(1 / 60.0f);
            // The step may just have replaced the scene. Its bar is gone then, and looking it up
            // would fail the test, so the last sample is the one from the loading screen's last
            // frame.
            if (scenes.ActiveSceneIndex() != 0) break;
            const engine::GameObject* bar = engine::GameObject::Find("/LoadingCanvas/Bar/Fill");
            ASSERT_NE(bar, nullptr);
            fills.push_back(bar->GetComponent<engine::Image>()->FillAmount());
        }
        ASSERT_EQ(scenes.ActiveSceneIndex(), 1) << "the game scene replaced the loading screen";
        ASSERT_GT(fills.size(), 10u);
        EXPECT_FLOAT_EQ(fills.front(), 0);
        // Equal neighbours are allowed: the bar may stand still for a frame but must not go back.
        for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
        // Values strictly between empty and full are counted, since a bar that jumps from 0 to 1
        // would pass the order check too.
        const auto between = std::count_if(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 1; });
        EXPECT_GT(between, 5) << "the bar moves on over the frames";
        EXPECT_FLOAT_EQ(fills.back(), 1) << "full on the loading screen's last frame";
        EXPECT_EQ(engine::GameObject::Find("/LoadingCanvas"), nullptr);
        ASSERT_NE(engine::GameObject::Find("/Intro"), nullptr);
        EXPECT_TRUE(engine::GameObject::Find("/Intro")->ActiveInHierarchy()) << "the title is up";

        // The art of stages not yet shown has its meshes already: made while the bar filled.
        std::vector<game::ArtPiece*> pieces;
        // Templates are kept apart from the scene's roots, so they are searched in a second call.
        for (engine::Transform* root : engine.ActiveScene().Roots()) ArtPieces(root->gameObject(), pieces);
        ArtPieces(engine.ActiveScene().Templates(), pieces);
        int asleep = 0;
        for (const game::ArtPiece* piece : pieces) {
            const auto* filter = piece->gameObject().GetComponent<engine::MeshFilter>();
            EXPECT_TRUE(filter && filter->GetMesh()) << piece->gameObject().Path();
            // Adds one for each piece that is not active in the hierarchy. The count shows that
            // the mesh check above reached sleeping art and not just what the title has on.
            asleep += !piece->gameObject().ActiveInHierarchy();
        }
        EXPECT_GT(asleep, 50);
        EXPECT_TRUE(test::NoWarnings(log.warnings));
    }
    engine::Application::SetDataPath(previousData);
}

// A game scene that cannot be read stops the load: the screen says so and why, and the
// application is told the game cannot go on.
TEST(LoadingScene, AGameSceneThatDoesNotLoadIsNamedOnTheLoadingScreen) {
    test::TempFolder folder("fl_loading_failed");
    // The text stops after the first name, with the object, the list and the outer object still
    // open, so the parser meets the end too early.
    test::TempFolder::WriteAll(folder.File("broken.json"), R"({"objects": [{"name": "Half")");
    // The reason is the part of the message that must turn up twice, on the screen and in the
    // application's failure text.
    const struct {
        std::string file, reason;
    } cases[] = {
        {folder.File("missing.json"), "missing.json"},
        {folder.File("broken.json"), "broken.json: parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::LogCapture log;
        engine::Engine engine;
        engine::SceneManager& scenes = engine::SceneManager::Get();
        scenes.SetBuildList({kScenes + "loading.json", c.file});
        scenes.loadStepsPerFrame = 100;
        ASSERT_TRUE(scenes.LoadSceneNow(0));
        // Half a second of frames, in which the load fails and the screen has time to say so.
        for (int frame = 0; frame < 30; ++frame) engine.Step(1 / 60.0f);
        EXPECT_EQ(scenes.ActiveSceneIndex(), 0) << "the loading screen stays";
        const engine::GameObject* caption = engine::GameObject::Find("/LoadingCanvas/Caption");
        const engine::GameObject* message = engine::GameObject::Find("/LoadingCanvas/Message");
        ASSERT_TRUE(caption && message);
        EXPECT_EQ(caption->GetComponent<engine::Text>()->PlainText(), "LOADING FAILED");
        // Long reasons are broken into lines, at spaces or inside a long path.
        auto letters = [](std::string text) {
            // Both sides lose their spaces and line breaks before they are compared: "broken.json:
            // parse error" is looked for as "broken.json:parseerror", wherever the screen broke
            // the line.
            std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
            return text;
        };
        const std::string shown = message->GetComponent<engine::Text>()->PlainText();
        EXPECT_NE(letters(shown).find(letters(c.reason)), std::string::npos) << shown;
        EXPECT_TRUE(message->ActiveInHierarchy());
        EXPECT_NE(engine::Application::Failure().find(c.reason), std::string::npos) << engine::Application::Failure();
    }
}

TEST(DDOL, ItsObjectIsKeptWhenTheNextSceneReplacesItsOwn) {
    test::TempFolder folder("fl_ddol");
    // Two roots in one scene, alike but for the component, so that the second shows what the load
    // does to an object without it.
    test::TempFolder::WriteAll(folder.File("zero.json"),
                               R"({"objects": [{"name": "Kept", "components": [{"type": "DDOL"}]}, {"name": "Gone"}]})");
    test::TempFolder::WriteAll(folder.File("one.json"), R"({"objects": [{"name": "Next"}]})");
    engine::Engine engine;
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.SetBuildList({folder.File("zero.json"), folder.File("one.json")});
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    // No frame is stepped between the two loads, so the object must be kept without waiting for an
    // update.
    ASSERT_TRUE(scenes.LoadSceneNow(1));
    const engine::GameObject* kept = engine::GameObject::Find("/Kept");
    ASSERT_NE(kept, nullptr);
    // The kept object now belongs to the engine's persistent scene and not to the scene that was
    // loaded after its own.
    EXPECT_EQ(kept->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(engine::GameObject::Find("/Gone"), nullptr);
    EXPECT_NE(engine::GameObject::Find("/Next"), nullptr);
}

}  // namespace
