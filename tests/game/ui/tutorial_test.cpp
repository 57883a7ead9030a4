// The tutorial: its line in Korean or English as the player presses, locks on and lifts, the hint
// pictures going and coming back, its end by the marked target (once), the enemy-target hint
// ending the aim when it is hidden; and the game scene's tutorial screen and hint as they are set up.

#include "game/progression/CompleteTutorial.h"
#include "game/ui/TargetIconTutoDisable.h"
#include "game/ui/Tutorial.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/combat/TargetCheck.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/FlowScene.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Handle;
using game::SaveManager;
using test::FlowScene;
using Language = SaveManager::Language;

// Exercises the tutorial in two settings. TutorialRun wires a small scene by hand around
// FlowScene, and its tests either call the tutorial directly or queue touches and step frames. The
// GameSceneTutorial fixture instead loads game.json, starts play through the title's button and
// checks what the content itself sets up. Both compare against the same tables of lines, so a
// change of wording in the game has to be made here too. Much of the state is reached through
// static instances (save, UI, player, input, time), which is why setup runs in a fixed order:
// wire, choose the language, start, step, then check.
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";

// Compared by whole-string equality with Text::text, so colour tags, spaces and the line break all
// count. The tables below are filled by position, so their strings must keep this field order.
struct Lines {
    const char* touchDown;
    const char* lockTarget;
    const char* touchUp;
};
const Lines kKorean{"조준 : <color=#FF0000>타겟</color>으로 화면을 드래그 해 보세요.",
                    "타겟이 조준되면 조준대의 색깔이 <color=#FF0000>빨간색</color>이 됩니다.\n터치를 때서 총알을 발사하세요.",
                    "사격 : 오른쪽 아래 액션 아이콘을 터치한 후 드래그 해 보세요."};
const Lines kEnglish{"Drag to the <color=#FF0000>Target</color>",
                     "On the target, aiming point color is changed to <color=#FF0000>red</color>.\nTouch Up to shoot",
                     "Touch the lower right icon and drag"};
// Differs from each line in both tables, so finding it proves the tutorial has not written yet.
constexpr const char* kFirstLine = "Touch the icon";

/// A first run of the flow scene with its tutorial screen (the line and two hint pictures), the
/// crosshair and the marked crate in front of the player.
struct TutorialRun {
    // Builds the screen, the crosshair and the crate first and starts play last, so the run begins
    // with the save's tutorial and language already set.
    explicit TutorialRun(Language language = Language::English) {
        GameObject* canvas = scene.tutorialCanvas;
        line = GameObject::Create("Line", canvas)->AddComponent<engine::Text>([](engine::Text& t) { t.text = kFirstLine; });
        for (const char* name : {"Finger", "Arrow"}) hints.push_back(GameObject::Create(name, canvas)->AddComponent<engine::Image>());
        // Takes the line and the hints made just above, so they must exist before this component
        // is added.
        tutorial = canvas->AddComponent<game::Tutorial>([&](game::Tutorial& t) {
            t.text = Handle(line);
            for (engine::Image* hint : hints) t.images.emplace_back(hint);
        });
        scene.save->tutorial = Handle(tutorial);
        scene.save->language = language;

        GameObject* crosshair = GameObject::Create("Crosshair", scene.canvasRoot);
        // Kept out of raycasts so the crosshair cannot take a finger meant for something under it.
        marker = crosshair->AddComponent<engine::Image>([](engine::Image& i) { i.raycastTarget = false; });
        crosshair->AddComponent<game::TargetCheck>();
        // The crate is the object that already carries the scene's outline, not a new one; the
        // tag, collider and ending component are added to it.
        crate = &scene.outline->gameObject();
        crate->tag = "Explodable";
        crate->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = glm::vec3(1); });
        crate->AddComponent<game::CompleteTutorial>();
        // Moved aside before the first frame, so the marker does not start out locked on the
        // crate.
        AimAway();

        scene.save->ClickStartButton();
        scene.save->StartTutorial();
        scene.Frame();
    }

    /// The crate where the view's centre meets it, or well to its side.
    void AimAt() { Place(0); }
    // Six units aside at a depth of ten puts a box one unit wide well clear of the view's central
    // ray.
    void AimAway() { Place(6); }
    // Works from the camera's present pose, so the place goes stale once the camera moves. With
    // the view at the origin, forward (0,0,1) and right (1,0,0), AimAt gives (0,0,10) and AimAway
    // (6,0,10).
    void Place(float aside) {
        const engine::Transform& view = scene.camera->transform();
        crate->transform.SetPosition(view.Position() + 10.0f * view.Forward() + aside * view.Right());
    }

    /// The finger on the action icon (its binding starts the aim), then lifted.
    void Press() {
        // The touch and the direct call to Targetting share one frame, so when Press returns the
        // aim is on and the line can be checked.
        input.QueueTouchDown(0, kFinger);
        scene.player->Targetting();
        scene.Frame();
    }
    void Lift() {
        // Uses the same finger id as Press, so it ends that touch.
        input.QueueTouchUp(0, kFinger);
        scene.Frame();
    }
    /// Frames with the crate kept in the middle of the view, however the camera moves.
    void HoldOnTarget(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Placed again before each frame, because starting or ending the aim can move the view
            // away from where the crate was last put.
            AimAt();
            scene.Frame();
        }
    }

    // Adds each component's own enabled flag as 0 or 1. It ignores whether the canvas is active,
    // so it can still give 2 after the tutorial screen has been switched off.
    int HintsShown() const {
        int n = 0;
        for (const engine::Image* hint : hints) n += hint->Enabled();
        return n;
    }
    // Exact equality: a colour part of the way to red does not count.
    bool Red() const { return marker->color == glm::vec4(1, 0, 0, 1); }

    static constexpr glm::vec2 kFinger{900, 200};
    // Members initialise in declaration order, so the scene exists before InputSystem::Get() is
    // called for the next one.
    FlowScene scene;
    engine::InputSystem& input = engine::InputSystem::Get();
    game::Tutorial* tutorial = nullptr;
    // This and the other raw pointers own nothing; they are good only while the scene's objects
    // live.
    engine::Text* line = nullptr;
    std::vector<engine::Image*> hints;
    engine::Image* marker = nullptr;
    GameObject* crate = nullptr;
};

TEST(Tutorial, ItsLineIsKoreanForAKoreanGameAndEnglishForAnyOtherAndThePicturesGoWhileAiming) {
    const struct {
        Language language;
        // Japan has no table of its own here and stands for the languages that fall back to
        // English.
        const Lines& lines;
    } cases[] = {{Language::Korea, kKorean}, {Language::English, kEnglish}, {Language::Japan, kEnglish}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        // A fresh run for each language, so the line starts again from kFirstLine.
        TutorialRun run(c.language);
        EXPECT_EQ(run.line->text, kFirstLine) << "the scene's line until the first touch";
        EXPECT_EQ(run.HintsShown(), 2);

        // Called directly, without input or a frame, so only the tutorial's own writing and
        // switching is tested.
        run.tutorial->TouchDown();
        EXPECT_EQ(run.line->text, c.lines.touchDown);
        EXPECT_EQ(run.HintsShown(), 0);
        run.tutorial->LockTarget();
        EXPECT_EQ(run.line->text, c.lines.lockTarget);
        EXPECT_EQ(run.HintsShown(), 0) << "locking on leaves the pictures off";
        run.tutorial->TouchUp();
        EXPECT_EQ(run.line->text, c.lines.touchUp);
        EXPECT_EQ(run.HintsShown(), 2);
    }
}

TEST(Tutorial, ThePressTheMarkerTurningRedAndTheLiftRewriteTheLineAndTheMarkerTellsOncePerTurn) {
    TutorialRun run;
    run.Press();
    ASSERT_TRUE(run.scene.shoulderCam->ActiveSelf()) << "aiming";
    EXPECT_EQ(run.line->text, kEnglish.touchDown);
    EXPECT_EQ(run.HintsShown(), 0);
    EXPECT_FALSE(run.Red());

    // A single frame must be enough both to turn the marker red and to rewrite the line.
    run.HoldOnTarget(1);
    ASSERT_TRUE(run.Red());
    EXPECT_EQ(run.line->text, kEnglish.lockTarget);

    run.line->text.clear();  // a second call would write it again
    run.HoldOnTarget(10);
    EXPECT_TRUE(run.Red());
    EXPECT_EQ(run.line->text, "") << "no second call while the marker stays red";

    run.Lift();
    EXPECT_EQ(run.line->text, kEnglish.touchUp) << "in the frame of the lift";
    EXPECT_EQ(run.HintsShown(), 2);

    // Red again only after white in between.
    run.line->text.clear();
    run.HoldOnTarget(3);
    EXPECT_EQ(run.line->text, "");
    // One frame off the crate turns the marker white, which lets the next lock speak again.
    run.AimAway();
    run.scene.Frame();
    EXPECT_FALSE(run.Red());
    run.HoldOnTarget(1);
    EXPECT_EQ(run.line->text, kEnglish.lockTarget);
}

TEST(CompleteTutorial, TheTargetEndsTheTutorialOnceAndAfterwardsNothingSpeaksToTheTutorial) {
    TutorialRun run;
    run.crate->GetComponent<game::CompleteTutorial>()->Complete();
    EXPECT_TRUE(run.scene.save->completeTutorial);
    // The stored record is checked besides the live flag, since a flag set only in memory would
    // pass the check above.
    EXPECT_TRUE(FlowScene::Record().completeTutorial) << "saved";
    EXPECT_FALSE(run.scene.tutorialCanvas->ActiveSelf());
    EXPECT_TRUE(run.scene.ui->good->ActiveSelf());
    EXPECT_TRUE(run.scene.Group(0).ActiveSelf());

    // A second target after the end changes nothing.
    run.scene.ui->good->SetActive(false);
    // The badge and the group are switched off by hand, so a second ending would show by switching
    // them on again.
    run.scene.Group(0).SetActive(false);
    GameObject::Create("SecondTarget")->AddComponent<game::CompleteTutorial>()->Complete();
    EXPECT_FALSE(run.scene.ui->good->ActiveSelf());
    EXPECT_FALSE(run.scene.Group(0).ActiveSelf());

    // Pressing, locking on and lifting no longer reach the tutorial.
    run.line->text = "done";
    run.Press();
    run.HoldOnTarget(2);
    // Without this, the unchanged line below could simply mean that the marker had not locked on.
    ASSERT_TRUE(run.Red());
    run.Lift();
    EXPECT_EQ(run.line->text, "done");
    EXPECT_EQ(run.HintsShown(), 2);
}

TEST(TargetIconTutoDisable, HidingTheEnemyTargetHintEndsTheAimAndShowsTheActionIconAgain) {
    FlowScene scene;
    GameObject* hint = GameObject::Create("EnemyTargetTuto", scene.canvasRoot);
    // Hidden before the component is added, so the start of play below runs with a hint that has
    // not been shown.
    hint->SetActive(false);
    hint->AddComponent<game::TargetIconTutoDisable>();
    scene.StartAt(0);
    EXPECT_FALSE(scene.shoulderCam->ActiveSelf()) << "a hint never shown asks nothing";

    scene.player->Targetting();
    hint->SetActive(true);
    scene.Frame();
    ASSERT_TRUE(scene.shoulderCam->ActiveSelf());
    ASSERT_FALSE(scene.ui->actionImg->ActiveSelf());
    // No frame is stepped before the checks, so the aim must end within this call.
    hint->SetActive(false);
    EXPECT_FALSE(scene.shoulderCam->ActiveSelf());
    EXPECT_TRUE(scene.ui->actionImg->ActiveSelf());
}

/// The game scene loaded and started from its title on an empty store: the tutorial is on.
class GameSceneTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are set before the scene loads, so it starts from the empty temporary store
        // rather than a record left by another run.
        engine::Application::SetContentFolder(kContent);
        engine::Application::SetDataPath(data.Path());
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kContent + "/scenes/game.json");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use save
        // and action without checking them again.
        ASSERT_TRUE(loaded) << loaded.Message();
        engine.Step(kFrame);
        save = SaveManager::instance.Get();
        ASSERT_TRUE(save && save->tutorial);
        save->language = Language::English;
        // The title's start button, its fade and the start of play.
        GameObject* start = GameObject::Find("/Intro/Start");
        ASSERT_TRUE(start && start->GetComponent<engine::Button>());
        start->GetComponent<engine::Button>()->Press();
        // Thirty steps of 1/60 s give half a second for the fade and the start of play.
        for (int i = 0; i < 30; ++i) engine.Step(kFrame);
        action = game::UIManager::instance->actionImg.Get();
        // Fills actionCentre for the resolution in force now; a test that changes the resolution
        // has to measure again.
        ASSERT_TRUE(action && engine::EventSystem::ScreenCenterOf(*action, actionCentre));
    }

    static constexpr float kFrame = 1.0f / 60;
    // Declared before the engine and so destroyed after it: the folder outlasts anything the
    // engine does while shutting down.
    test::TempFolder data{"fl_tutorial_scene"};
    engine::Engine engine;
    SaveManager* save = nullptr;
    GameObject* action = nullptr;
    glm::vec2 actionCentre{0};
};

TEST_F(GameSceneTutorial, TheScreenShowsItsLineAndPicturesAndTheActionIconUnderThemTakesThePress) {
    // The reference cast throws if the save points at another type, which fails the test at once.
    const auto& tutorial = dynamic_cast<const game::Tutorial&>(*save->tutorial);
    ASSERT_TRUE(tutorial.gameObject().ActiveInHierarchy());
    ASSERT_TRUE(tutorial.text);
    EXPECT_TRUE(tutorial.text->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(tutorial.text->PlainText().empty()) << "a first line before the first touch";
    ASSERT_FALSE(tutorial.images.empty());
    for (const auto& image : tutorial.images) {
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->Enabled() && image->gameObject().ActiveInHierarchy()) << image->gameObject().Path();
    }
    EXPECT_TRUE(save->tutorialOutline && save->tutorialOutline->Enabled()) << "the crate outlined";
    EXPECT_EQ(engine::EventSystem::Get().Raycast(actionCentre), action) << "no picture takes the finger from the icon";

    engine::InputSystem& input = engine::InputSystem::Get();
    // Unlike TutorialRun::Press, nothing calls Targetting here: the touch itself has to reach the
    // icon and start the aim.
    input.QueueTouchDown(0, actionCentre);
    engine.Step(kFrame);
    EXPECT_EQ(tutorial.text->text, kEnglish.touchDown);
    for (const auto& image : tutorial.images) EXPECT_FALSE(image->Enabled()) << image->gameObject().Path();
    input.QueueTouchUp(0, actionCentre);
    engine.Step(kFrame);
    EXPECT_EQ(tutorial.text->text, kEnglish.touchUp);
    for (const auto& image : tutorial.images) EXPECT_TRUE(image->Enabled()) << image->gameObject().Path();
}

TEST_F(GameSceneTutorial, TheLineSendsTheFingerToTheCornerOfTheScreenWhereTheActionIconIs) {
    struct Side {
        const char* english;
        const char* korean;
    };
    const Side kRight{"right", "오른쪽"}, kLeft{"left", "왼쪽"}, kLower{"lower", "아래"}, kUpper{"upper", "위"};
    auto& tutorial = dynamic_cast<game::Tutorial&>(*save->tutorial);
    engine::Text& line = *tutorial.text;
    // Copied now, because line refers to the live text and the TouchUp calls below overwrite it.
    const std::string firstLine = line.text;
    // The language is switched before each call because the tutorial picks its wording when it
    // writes; text already shown is not translated.
    save->language = Language::Korea;
    tutorial.TouchUp();
    const std::string korean = line.text;
    save->language = Language::English;
    tutorial.TouchUp();
    const std::string english = line.text;

    // Three shapes of screen, about 1.78, 1.33 and 2.33 wide to one high, since the icon's place
    // may shift with the proportions.
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600), glm::ivec2(1680, 720)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine::Screen::SetResolution(size.x, size.y);
        // Lets the layout follow the new resolution before the icon is measured.
        engine.Step(kFrame);
        glm::vec2 icon{0};
        ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*action, icon));
        // Screen points run from the lower-left corner.
        const bool right = icon.x > float(size.x) / 2, lower = icon.y < float(size.y) / 2;
        // An icon at (1100, 150) on 1280x720 is right of 640 and under 360, so the text must
        // contain "right" and "lower" and neither "left" nor "upper".
        const Side& named = right ? kRight : kLeft;
        const Side& wrong = right ? kLeft : kRight;
        const Side& height = lower ? kLower : kUpper;
        const Side& wrongHeight = lower ? kUpper : kLower;
        for (const std::string& text : {firstLine, english}) {
            SCOPED_TRACE(text);
            EXPECT_NE(text.find(named.english), std::string::npos);
            EXPECT_NE(text.find(height.english), std::string::npos);
            // The opposite words are ruled out too, so a line naming both sides cannot pass.
            EXPECT_EQ(text.find(wrong.english), std::string::npos);
            EXPECT_EQ(text.find(wrongHeight.english), std::string::npos);
            EXPECT_EQ(text.find("below"), std::string::npos) << "the icon is not under the line";
        }
        SCOPED_TRACE(korean);
        EXPECT_NE(korean.find(named.korean), std::string::npos);
        EXPECT_NE(korean.find(height.korean), std::string::npos);
        EXPECT_EQ(korean.find(wrong.korean), std::string::npos);
        EXPECT_EQ(korean.find(wrongHeight.korean), std::string::npos);
    }
}

TEST_F(GameSceneTutorial, TheEnemyTargetHintsCloseControlRestoresTimeAndEndsTheAim) {
    GameObject* hint = game::UIManager::instance->enemyTargetTuto.Get();
    ASSERT_TRUE(hint);
    game::Player& player = *game::Player::instance;
    player.Targetting();
    hint->SetActive(true);
    // Stopped by hand, so the later check for 1 proves that the button restored the time scale.
    // The step that follows also shows that the aim camera comes on while game time stands still.
    engine::Time::SetTimeScale(0);
    engine.Step(kFrame);
    ASSERT_TRUE(player.shoulderCam->ActiveSelf());

    auto* close = hint->GetComponent<engine::Button>();
    ASSERT_TRUE(close);
    // The checks follow without a step, so time, the hint, the camera and the icon must all change
    // within the press.
    close->Press();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_FALSE(player.shoulderCam->ActiveSelf());
    EXPECT_TRUE(action->ActiveSelf());
}

}  // namespace
