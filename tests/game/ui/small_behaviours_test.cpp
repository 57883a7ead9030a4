// The small behaviours designers put on scene objects, each in a scene written as text and run by
// the real engine: the Korean text swap, the timed activations, the relay on deactivation, the
// screen marker, the physics layer setting, the shadow distance and the frame-time overlay.

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/progression/SaveManager.h"
#include "game/ui/MultiLanguage.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/ShadowDistance.h"
#include "tests/support/JsonText.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 64;  // exact in binary: the delays below land on frame ends

// Owns a whole engine and fills its active scene from JSON text, so each case that builds one gets
// its own objects. References returned by Find are only good while this lives.
struct Scene {
    // Both arguments are the text of JSON arrays, pasted into one document. The result is checked
    // with EXPECT because gtest's ASSERT macros cannot be used in a constructor; a failed load is
    // recorded and the test body still runs.
    explicit Scene(const std::string& objects, const std::string& templates = "[]") {
        const engine::Status loaded =
            test::LoadSceneText(engine.ActiveScene(), R"({"objects": )" + objects + R"(, "templates": )" + templates + "}");
        EXPECT_TRUE(loaded) << loaded.Message();
    }
    // Time is rounded to the nearest whole frame: 0.5 s is 32 steps, and 0.5 s less one frame is
    // 31.
    void Run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) engine.Step(kFrame);
    }
    // The path must name an object in the scene, since the result is returned by reference.
    // Inactive objects are found too, which the tests rely on to look up an object before they
    // activate it.
    static GameObject& Find(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    // The member shares its name with the engine namespace. That works inside the struct because a
    // name in front of :: is looked up only among namespaces, types and templates.
    engine::Engine engine;
};

TEST(MultiLanguage, AKoreanGameTakesTheKoreanTextAndFontAndOtherLanguagesKeepTheScenes) {
    using Language = game::SaveManager::Language;
    // The label in the scene names no font, so the font expected for the other languages is the
    // one a Text has by default. Korean takes both font and material from the SaveManager, while
    // the words come from the label's own kor field.
    const struct Case {
        Language language;
        const char* sceneText;
        const char* shown;
        const char* font;
    } cases[] = {
        {Language::Korea, "Start", "시작", "NanumBarunGothic"},
        {Language::Korea, "", "", "NanumBarunGothic"},  // the font, but the empty text stays empty
        {Language::English, "Start", "Start", "NanumGothic"},
        {Language::Japan, "Start", "Start", "NanumGothic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sceneText) + " in language " + std::to_string(int(c.language)));
        // The label starts inactive so that its MultiLanguage does not act while the scene loads.
        // The language can then be set first and the swap watched on activation.
        Scene s(R"([{"name": "SaveManager", "components": [{"type": "SaveManager", "korFont": "NanumBarunGothic",
                                                              "korFontMaterial": "NanumBarunGothic SDF"}]},
                    {"name": "Label", "active": false, "components": [
                       {"type": "Text", "text": ")" + std::string(c.sceneText) + R"("}, {"type": "MultiLanguage", "kor": "시작"}]}])");
        // This has to come before SetActive, because the texts are compared straight after
        // activation with no frame run in between.
        game::SaveManager::instance.Get()->language = c.language;
        GameObject& label = Scene::Find("/Label");
        label.SetActive(true);
        const engine::Text& text = *label.GetComponent<engine::Text>();
        EXPECT_EQ(text.text, c.shown);
        EXPECT_EQ(text.font, c.font);
        EXPECT_EQ(text.fontMaterial, c.language == Language::Korea ? "NanumBarunGothic SDF" : "");
    }
}

// The game scene on a Korean device: every label of words carries its Korean form, and those shown
// at the title show it in the Korean font. Only texts the game writes itself (the stage and area
// titles, the counters and times), the title logo, the "GOOD!" badge and the "AD" marks are left.
TEST(MultiLanguage, EveryWordLabelOfTheGameSceneHasItsKoreanForm) {
    // Exceptions are listed by full path, so a label that is moved or renamed falls back under the
    // check and must be listed again.
    const std::set<std::string> keptInEnglish = {
        "/Intro/Title", "/HUD/StageText", "/HUD/Good", "/HUD/ComboMessage", "/HUD/RemainEnemy", "/HUD/Result/AreaText",
        "/HUD/Result/TimeRow/ClearTime", "/HUD/Result/HeadShotRow/HeadShotCount"};
    // The system language must be set before the scene loads, as the SaveManager takes its
    // language from it; the assertion on save->language below confirms that it did.
    engine::Application::SetSystemLanguage(engine::Application::Language::Korean);
    engine::Engine engine;
    engine::Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content");
    const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), std::string(FL_SOURCE_DIR) + "/content/scenes/game.json");
    ASSERT_TRUE(loaded) << loaded.Message();
    engine.Step(kFrame);
    const game::SaveManager* save = game::SaveManager::instance.Get();
    ASSERT_TRUE(save);
    ASSERT_EQ(save->language, game::SaveManager::Language::Korea);

    // Two Latin letters in a row count as a word, so a lone letter as in "x 120" passes. The regex
    // works on bytes, and a Hangul syllable takes three in UTF-8 with a lead byte from EA to ED: 시
    // is EC 8B 9C.
    static const std::regex kLatinWord("[A-Za-z]{2,}"), kHangul("[\xEA-\xED][\x80-\xBF][\x80-\xBF]");
    int labels = 0, shown = 0;
    // Walks an object and all its children, inactive ones included, building the path on the way
    // down. It is a std::function rather than a plain lambda because it has to call itself by
    // name.
    std::function<void(GameObject&, const std::string&)> visit = [&](GameObject& o, const std::string& path) {
        if (const engine::Text* text = o.GetComponent<engine::Text>()) {
            const auto* korean = o.GetComponent<game::MultiLanguage>();
            const std::string plain = text->PlainText();
            if (korean) {
                ++labels;
                EXPECT_TRUE(std::regex_search(korean->kor, kHangul)) << path << ": " << korean->kor;
                // A hidden label may still hold its scene text, since the swap comes with
                // activation. Only the kor field is checked for those; the shown text and font are
                // compared for labels active in the hierarchy.
                if (o.ActiveInHierarchy()) {
                    ++shown;
                    EXPECT_EQ(text->text, korean->kor) << path;
                    EXPECT_EQ(text->font, save->korFont) << path;
                }
            } else if (!keptInEnglish.count(path) && plain != "AD") {
                EXPECT_FALSE(std::regex_search(plain, kLatinWord)) << path << " shows \"" << plain << "\" to every language";
            }
        }
        for (int i = 0; i < o.ChildCount(); ++i) visit(*o.GetChild(i), path + "/" + o.GetChild(i)->name);
    };
    for (engine::Transform* root : engine.ActiveScene().Roots()) visit(root->gameObject(), "/" + root->gameObject().name);
    // Lower bounds keep the walk from passing with nothing checked, for example if the labels lost
    // their components.
    EXPECT_GE(labels, 30);
    EXPECT_GE(shown, 1) << "the title's start button";
    EXPECT_EQ(save->korFont, "NanumBarunGothic");

    // The shadow switch shows one of its two labels, each in Korean once shown.
    Scene::Find("/HUD").SetActive(true);
    EXPECT_EQ(Scene::Find("/HUD/ShadowSwitch/LabelOn").GetComponent<engine::Text>()->text, "그림자 켜짐");
    // One toggle both swaps the two labels and turns the saved shadow setting off. LabelOff
    // becomes active only here, so this is also where its text turns Korean.
    Scene::Find("/HUD/ShadowSwitch").GetComponent<engine::ToggleSwitch>()->Toggle();
    EXPECT_FALSE(Scene::Find("/HUD/ShadowSwitch/LabelOn").ActiveSelf());
    ASSERT_TRUE(Scene::Find("/HUD/ShadowSwitch/LabelOff").ActiveSelf());
    EXPECT_EQ(Scene::Find("/HUD/ShadowSwitch/LabelOff").GetComponent<engine::Text>()->text, "그림자 꺼짐");
    EXPECT_FALSE(save->shaodwOn);
    // The system language is static and outlives this engine, so it is put back for the tests that
    // follow.
    engine::Application::SetSystemLanguage(engine::Application::Language::English);
}

TEST(DelayedEnable, ShowsItsRowOnRealTimeOneEveryTermAfterTheDelayAndNeverHides) {
    // Entry i is due at delayTime + i * enableTerm: with a term of 0.5 that is 1, 1.5 and 2 s, and
    // with a term of 0 all three come at 1 s.
    const struct Case {
        float term;
        std::vector<float> shownAt;  // each entry's activation, seconds after the component's
    } cases[] = {{0.5f, {1, 1.5f, 2}}, {0, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Scene s(R"([{"name": "Row", "active": false, "components": [{"type": "DelayedEnable", "delayTime": 1, "enableTerm": )" +
                std::to_string(c.term) + R"(, "delayObjects": ["/A", "/B", "/C"]}]},
                    {"name": "A", "active": false}, {"name": "B", "active": false}, {"name": "C", "active": false}])");
        engine::Time::SetTimeScale(0);  // the delays are real time
        Scene::Find("/Row").SetActive(true);
        GameObject* row[] = {&Scene::Find("/A"), &Scene::Find("/B"), &Scene::Find("/C")};
        // Adding 1/64 repeatedly is exact in float over this range, so t stays in step with the
        // engine's frames. The loop runs past the last entry's time to see that the shown ones
        // stay on.
        for (float t = kFrame; t <= 2.5f; t += kFrame) {
            s.Run(kFrame);
            // With a term of 0.5 this falls between the first entry and the second, so two entries
            // are still to come when the row is hidden.
            if (std::abs(t - 1.25f) < kFrame / 2) Scene::Find("/Row").SetActive(false);  // does not call the rest off
            // Tested in both directions on every frame: an entry must be off before its time and
            // on from then onwards. The small tolerance only absorbs rounding in the comparison.
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(row[i]->ActiveSelf(), t >= c.shownAt[size_t(i)] - 1e-4f) << "entry " << i << " at " << t << " s";
        }
    }
}

TEST(DelayedEvent, EachActivationEnablesTheVolumeAndDisablesItAtItsOwnTime) {
    // The collider sits on the same object as the DelayedEvent, and col refers to it with the path
    // ".".
    Scene s(R"([{"name": "Strike", "active": false, "components": [
                  {"type": "BoxCollider", "isTrigger": true}, {"type": "DelayedEvent", "timer": 1, "col": "."}]}])");
    GameObject& strike = Scene::Find("/Strike");
    auto* volume = strike.GetComponent<engine::Collider>();
    // Switched off by hand first, so that finding it enabled later proves that the activation did
    // it.
    volume->SetEnabled(false);
    engine::Time::SetTimeScale(0);  // real time
    strike.SetActive(true);
    EXPECT_TRUE(volume->Enabled());
    s.Run(0.5f);
    // Hiding the object does not cancel the disable already scheduled. Activations at 0 and 0.5 s
    // with a timer of 1 therefore give disables at 1 and 1.5 s.
    strike.SetActive(false);
    strike.SetActive(true);  // a second disable is scheduled for 1.5 s
    // Stops one frame short of 1 s, so the two checks around the next frame pin the disable to
    // that exact frame.
    s.Run(0.5f - kFrame);
    EXPECT_TRUE(volume->Enabled());
    s.Run(kFrame);
    EXPECT_FALSE(volume->Enabled()) << "the first activation's disable, at 1 s";
    // The first disable has already turned the volume off, so it is turned on again to make the
    // second one visible.
    volume->SetEnabled(true);
    s.Run(0.5f);
    EXPECT_FALSE(volume->Enabled()) << "the second one's, at 1.5 s";
}

TEST(DisableEvent, RunsEveryBoundListInOrderWhenItsObjectIsHidden) {
    // Both lists write to the same caption, so the text left at the end tells which ran last. The
    // lamp is in the first list, behind a caption entry, and shows that a list runs past its first
    // call.
    Scene s(R"([{"name": "Panel", "components": [{"type": "DisableEvent", "disableEvent": [
                   [{"object": "/Caption", "method": "Text.SetText", "argument": "first"}, {"object": "/Lamp", "method": "ObjectActivation.Activate"}],
                   [{"object": "/Caption", "method": "Text.SetText", "argument": "second"}]]}]},
                {"name": "Caption", "components": [{"type": "Text", "text": "open"}]},
                {"name": "Lamp", "active": false, "components": [{"type": "ObjectActivation"}]}])");
    s.Run(kFrame);
    EXPECT_EQ(Scene::Find("/Caption").GetComponent<engine::Text>()->text, "open");
    // No frame is run before the checks, so the bound calls must have happened inside SetActive
    // itself.
    Scene::Find("/Panel").SetActive(false);
    EXPECT_EQ(Scene::Find("/Caption").GetComponent<engine::Text>()->text, "second") << "the lists ran in array order";
    EXPECT_TRUE(Scene::Find("/Lamp").ActiveSelf());
}

TEST(LinkToObjectPosition, FollowsItsObjectOnTheMainCamerasScreenAndStaysPutWithNone) {
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked);
        // The marker's own position is deliberately not where the crate would appear, so the
        // linked case has to move it and the other case has to leave it alone.
        Scene s(std::string(R"([{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"name": "Player", "components": [{"type": "Player", "mainCam": "/Main Camera"}]},
                    {"name": "Crate", "position": [2, 1, 10]},
                    {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                       {"name": "Marker", "position": [5, 6, 0], "components": [{"type": "RectTransform"},
                          {"type": "LinkToObjectPosition")") + (linked ? R"(, "linkedObject": "/Crate")" : "") + "}]}]}]");
        // Screen points are in pixels, so the resolution is fixed before the starting position is
        // read.
        engine::Screen::SetResolution(1280, 720);
        GameObject& crate = Scene::Find("/Crate");
        GameObject& marker = Scene::Find("/HUD/Marker");
        const glm::vec3 before = marker.transform.Position();
        s.Run(kFrame);
        // The crate moves after the marker has already had a frame, so a marker placed only once
        // at the start would fail.
        crate.transform.SetPosition({-3, 2, 20});
        s.Run(kFrame);
        const engine::Camera& camera = *Scene::Find("/Main Camera").GetComponent<engine::Camera>();
        const glm::vec3 expected = linked ? camera.WorldToScreenPoint(crate.transform.Position()) : before;
        EXPECT_LT(glm::distance(marker.transform.Position(), expected), 1e-3f);
        if (linked) {
            // The camera stands at the origin without rotation, so the depth is simply the crate's
            // z of 20. The marker keeps it as its own z.
            EXPECT_NEAR(marker.transform.Position().z, 20, 1e-3f) << "the depth from the camera";
        }
    }
}

TEST(SetPhysicsLayersMatrix, BodiesOnLayerTwoFallThroughEachOtherAndOthersStillMeet) {
    // Falling through needs both conditions. The other two rows drop one each: layer 2 without the
    // component, and the component with layer 0.
    const struct Case {
        int layer;
        bool component;
        bool fallsThrough;
    } cases[] = {{2, true, true}, {2, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + (c.component ? " with the setting" : " without"));
        const std::string layer = std::to_string(c.layer);
        // The floor is a box 1 high centred on 0, so its top is at 0.5, and a ball of radius 0.5
        // comes to rest with its centre at 1. It starts at 2 and so has one unit to fall. The
        // floor has no Rigidbody and stays where it is.
        Scene s(std::string("[") + (c.component ? R"({"name": "Settings", "components": [{"type": "SetPhysicsLayersMatrix"}]}, )" : "") +
                R"({"name": "Floor", "layer": )" + layer + R"(, "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
                   {"name": "Ball", "layer": )" + layer + R"(, "position": [0, 2, 0],
                    "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "mass": 1}]}])");
        // Two seconds are enough both for the ball to settle on the floor and, if nothing stops
        // it, to drop well below -2.
        s.Run(2);
        const float y = Scene::Find("/Ball").transform.Position().y;
        if (c.fallsThrough)
            EXPECT_LT(y, -2);
        else
            EXPECT_NEAR(y, 1, 0.1f) << "resting on the floor";
    }
}

TEST(ShadowDistance, SetsTheRenderersShadowDistanceAtCreationTwoThousandUnlessTheSceneSaysOtherwise) {
    EXPECT_EQ(game::ShadowDistance().shadowDistance, 2000);
    // A renderer in the engine's list with no phase: it never draws, so no GL context is needed.
    engine::Engine::AddSystem<engine::Renderer>({});
    for (const char* field : {"", R"(, "shadowDistance": 60)"}) {
        // No frame is run before the check, so the value must reach the renderer while the scene
        // loads.
        Scene s(std::string(R"([{"name": "Settings", "components": [{"type": "ShadowDistance")") + field + "}]}]");
        const engine::Renderer* renderer = engine::Renderer::Find();
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->settings.shadowDistance, *field ? 60 : 2000);
    }
}

TEST(FPSDisplay, ShowsTheSmoothedFrameTimeAndRateInTheTopStripOfTheScreen) {
    Scene s(R"([{"name": "Fps", "components": [{"type": "FPSDisplay", "fontSize": 18, "color": [1, 0.9, 0.2, 1]}]}])");
    engine::Screen::SetResolution(1280, 720);
    auto* fps = Scene::Find("/Fps").GetComponent<game::FPSDisplay>();
    EXPECT_EQ(fps->deltaTime, 0);
    s.engine.Step(1.0f / 60);
    // Each frame moves the value a tenth of the way to the frame time: first 0.1/60, then 0.1/60 +
    // 0.1 * (1/60 - 0.1/60) = 0.19/60.
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.1f / 60) << "a tenth of the way from 0 each frame";
    s.engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.19f / 60);
    // After 202 steps the distance left is 0.9 to the power 202 of the start, far too little to
    // show in one decimal.
    for (int i = 0; i < 200; ++i) s.engine.Step(1.0f / 60);
    // One label after all those frames: the list holds what the latest frame drew and does not
    // grow.
    ASSERT_EQ(engine::Gui::Labels().size(), 1u);
    const engine::GuiLabel& label = engine::Gui::Labels()[0];
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
    EXPECT_EQ(label.rect.x, 0);
    EXPECT_EQ(label.rect.y, 0);
    EXPECT_EQ(label.rect.width, 1280);
    // The division is in whole numbers: 1440 / 100 gives 14, not 14.4.
    EXPECT_EQ(label.rect.height, 14) << "2 × 720 div 100";
    EXPECT_EQ(label.style.alignment, engine::Text::Alignment::UpperLeft);
    EXPECT_EQ(label.style.fontSize, 18);
    EXPECT_EQ(label.style.textColor, glm::vec4(1, 0.9f, 0.2f, 1));

    // Time stands still: the game frame time is 0, the smoothed time falls and the rate climbs.
    engine::Time::SetTimeScale(0);
    const float before = fps->deltaTime;
    s.engine.Step(1.0f / 60);
    // With a frame time of 0, a tenth of the way towards it leaves nine tenths of the old value.
    EXPECT_FLOAT_EQ(fps->deltaTime, before * 0.9f);
    // In all 61 still frames take 16.7 ms down to about 0.027 ms, which prints as 0.0 and makes a
    // rate of roughly 37000.
    for (int i = 0; i < 60; ++i) s.engine.Step(1.0f / 60);
    const std::string shown = engine::Gui::Labels()[0].text;
    char buffer[96];
    EXPECT_EQ(shown, game::FPSDisplay::Format(fps->deltaTime, buffer));
    EXPECT_EQ(shown.substr(0, 8), "0.0 ms (");
    // The prefix is 8 characters long, so the number starts at index 8, and std::stod stops at the
    // space before fps.
    EXPECT_GT(std::stod(shown.substr(8)), 10000);
}

TEST(FPSDisplay, FormatsMillisecondsToOneDecimalAndTheRateToAWholeNumber) {
    // The rate is 1 / deltaTime, so a frame time of 0 must print as Infinity instead of failing.
    const struct {
        float deltaTime;
        const char* text;
    } cases[] = {
        {1.0f / 60, "16.7 ms (60 fps)"},
        {1.0f / 30, "33.3 ms (30 fps)"},
        {0.05f, "50.0 ms (20 fps)"},
        {0.0064f, "6.4 ms (156 fps)"},  // 156.25 rounds down
        {0.008f, "8.0 ms (125 fps)"},
        {0, "0.0 ms (Infinity fps)"},
    };
    // One buffer serves all the cases, which works because each result is compared before the next
    // call writes over it.
    char buffer[96];
    for (const auto& c : cases) EXPECT_EQ(game::FPSDisplay::Format(c.deltaTime, buffer), c.text) << c.deltaTime;
}

}  // namespace
