// The combo message, the blinkers, the pulsing font size and the title reveal, on the real engine's
// tweens and delayed calls.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/player/Player.h"
#include "game/ui/ComboMeesage.h"
#include "game/ui/FlickeringImage.h"
#include "game/ui/FlickeringTextMeshPro.h"
#include "game/ui/ShowTitle.h"
#include "game/ui/TextSizeAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace game;

namespace {

// The tests step the engine at 60 frames per second and compare what the interface components
// leave on screen with values worked out by hand. The fixture owns the engine, a canvas and a
// player; ComboKill stores the count before it toggles the message, because activation is what
// picks the text and starts the slide, the fade and the hide. Run advances real time, and
// Time::SetTimeScale freezes game time alone, which tells apart the effects that follow one clock
// from those that follow the other. Tween::ActiveCount at the end of a test shows whether an
// animation was left running.
constexpr float kFrame = 1.0f / 60;

class TextEffects : public ::testing::Test {
protected:
    TextEffects() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The player stays inactive: only its combo count is read.
        GameObject* player = GameObject::Create("Player");
        player->SetActive(false);
        // The static instance is filled in by hand, since the object is already inactive when the
        // component is added.
        Player::instance = Handle<Player>(player->AddComponent<Player>());
    }
    // The body runs before the members are destroyed, so the static handle is cleared while the
    // engine still exists and does not carry over into the next test.
    ~TextEffects() override { Player::instance.Reset(); }

    /// Steps whole frames for `seconds` of real time.
    void Run(float seconds) {
        // The quotient is rounded, not truncated: 0.1 s is 6 frames, and a float result just under
        // 6 would otherwise lose one.
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) engine.Step(kFrame);
    }

    /// The combo message as the HUD holds it: inactive, at its hidden place, with its text.
    ComboMeesage* MakeComboMessage() {
        GameObject* o = GameObject::Create("ComboMessage", canvas);
        // Deactivated before the components are added, so the first activation is the one
        // ComboKill makes.
        o->SetActive(false);
        o->AddComponent<RectTransform>();
        o->transform.SetLocalPosition({ComboMeesage::kHiddenX, 120, 0});
        auto* combo = o->AddComponent<ComboMeesage>();
        combo->textMeshProUGUI = Handle<Text>(o->AddComponent<Text>());
        // The combo count is the index: 1 gives "Double" and 3 gives "Mega". Entry 0 is not shown,
        // because a count of 0 gives "good".
        combo->comboMessage = {"", "Double", "Triple", "Mega"};
        return combo;
    }

    /// What the player's combo kill does to the message: off and on again.
    static void ComboKill(ComboMeesage& combo, int count) {
        // The check lets the test without a player use the same helper. The count must be stored
        // before the activation below, which reads it at once.
        if (Player::instance) Player::instance->combo = count;
        combo.gameObject().SetActive(false);
        combo.gameObject().SetActive(true);
    }

    // Declared first so that it is built before the constructor body creates any object and
    // destroyed after the destructor body.
    Engine engine;
    GameObject* canvas = nullptr;

    /// Both blinkers, on an image and on a text.
    template <class Blinker, class Element>
    void CheckBlinker() {
        GameObject* o = GameObject::Create("Blinker", canvas);
        o->AddComponent<RectTransform>();
        Element* element = o->AddComponent<Element>();
        // The object is already active, so the delay is passed as an initializer instead of being
        // set after the component has been added.
        Blinker* blinker = o->AddComponent<Blinker>([](Blinker& b) { b.delay = 0.5f; });
        ASSERT_NE(blinker, nullptr);
        Time::SetTimeScale(0);  // blinks on real time
        // The checks sit 0.05 s either side of each half-second switch: on at 0.45, off at 0.55,
        // on at 1.05 and off at 1.55. A change of the delay moves them all.
        Run(0.45f);
        EXPECT_TRUE(element->Enabled());
        Run(0.1f);
        EXPECT_FALSE(element->Enabled());
        Run(0.5f);
        EXPECT_TRUE(element->Enabled());
        Run(0.5f);
        ASSERT_FALSE(element->Enabled());
        o->SetActive(false);
        // Two seconds are four phases, enough for a blinker that kept running to show the element
        // again.
        Run(2);
        EXPECT_FALSE(element->Enabled()) << "deactivated while hidden, it stays hidden";
        o->SetActive(true);
        EXPECT_TRUE(element->Enabled()) << "activation shows it at once";
        Run(0.45f);
        EXPECT_TRUE(element->Enabled()) << "a full phase from the activation";
        Run(0.1f);
        EXPECT_FALSE(element->Enabled());
    }
};

// No frame is stepped between ComboKill and the checks, so the text has to be right as soon as the
// message is activated.
TEST_F(TextEffects, TheComboMessageShowsGoodBelowOneItsEntryAndTheLastEntryPastTheTable) {
    const struct {
        int combo;
        const char* text;
    } cases[] = {{-1, "good"}, {0, "good"}, {1, "Double"}, {3, "Mega"}, {4, "Mega"}, {1000, "Mega"}};
    ComboMeesage* combo = MakeComboMessage();
    for (const auto& c : cases) {
        ComboKill(*combo, c.combo);
        EXPECT_EQ(combo->textMeshProUGUI->text, c.text) << "combo " << c.combo;
    }
    // With no entries there is no last one to fall back on, so a count of 2 must give "good" as
    // well.
    combo->comboMessage.clear();
    ComboKill(*combo, 2);
    EXPECT_EQ(combo->textMeshProUGUI->text, "good") << "an empty table";
    Player::instance.Reset();
    ComboKill(*combo, 0);
    EXPECT_EQ(combo->textMeshProUGUI->text, "good") << "no player";
}

TEST_F(TextEffects, TheComboMessageSlidesInFadesLinearlyAndHidesSixSecondsLater) {
    ComboMeesage* combo = MakeComboMessage();
    ComboKill(*combo, 1);
    Run(0.25f);
    // Halfway between the hidden 750 and 10 is 380, reached a quarter of a second after the
    // activation.
    EXPECT_FLOAT_EQ(combo->transform().LocalPosition().x, 380);
    EXPECT_EQ(combo->transform().LocalPosition().y, 120) << "only X slides";
    Run(2.75f);
    // Three of the fade's six seconds have passed, so a linear fade leaves 1 - 3/6 = 0.5.
    EXPECT_NEAR(combo->textMeshProUGUI->Alpha(), 0.5f, 0.01f);
    // The time is now 5.9 s, just short of the hide at 6 s; the next step goes to 6.05 s.
    Run(2.9f);
    EXPECT_TRUE(combo->gameObject().ActiveSelf());
    Run(0.15f);
    EXPECT_FALSE(combo->gameObject().ActiveSelf());
    // Hidden, it is ready for the next slide-in.
    EXPECT_EQ(combo->textMeshProUGUI->Alpha(), 1);
    EXPECT_EQ(combo->transform().LocalPosition(), glm::vec3(750, 120, 0));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// The first kill is at 0 s and the second at 3 s, so the hide has to move from 6 s to 9 s.
TEST_F(TextEffects, ANewComboKillRestartsTheSlideAndFadeAndPutsOffTheHide) {
    ComboMeesage* combo = MakeComboMessage();
    ComboKill(*combo, 1);
    Run(3);
    ComboKill(*combo, 2);
    EXPECT_EQ(combo->transform().LocalPosition().x, 750);
    EXPECT_EQ(combo->textMeshProUGUI->Alpha(), 1);
    Run(kFrame);
    EXPECT_GT(combo->transform().LocalPosition().x, 380) << "sliding in from 750 again";
    EXPECT_LT(combo->transform().LocalPosition().x, 750);
    EXPECT_NEAR(combo->textMeshProUGUI->Alpha(), 1 - kFrame / 6, 1e-4f);
    Run(1);
    // A little over one second into the new fade gives about 0.83. The old fade, had it lived on,
    // would be past four of its six seconds and pull the value far lower.
    EXPECT_NEAR(combo->textMeshProUGUI->Alpha(), 1 - (1 + kFrame) / 6, 1e-3f) << "one fade, the new one";
    // This reaches about 6.5 s, after the first hide was due; the last run goes to about 9.1 s,
    // after the second.
    Run(2.5f);  // past the first kill's hide
    EXPECT_TRUE(combo->gameObject().ActiveSelf());
    EXPECT_EQ(combo->textMeshProUGUI->text, "Triple");
    Run(2.6f);
    EXPECT_FALSE(combo->gameObject().ActiveSelf());
}

TEST_F(TextEffects, AtTimeScaleZeroTheComboMessageHidesOnTimeWithoutFadingOrMoving) {
    ComboMeesage* combo = MakeComboMessage();
    Time::SetTimeScale(0);
    ComboKill(*combo, 1);
    Run(5.9f);
    EXPECT_TRUE(combo->gameObject().ActiveSelf());
    EXPECT_EQ(combo->textMeshProUGUI->Alpha(), 1);
    EXPECT_EQ(combo->transform().LocalPosition().x, 750);
    Run(0.15f);
    EXPECT_FALSE(combo->gameObject().ActiveSelf());
    Time::SetTimeScale(1);
    // Game time runs again for a second, so a slide or fade that had only been paused would now
    // show itself.
    Run(1);
    EXPECT_EQ(combo->textMeshProUGUI->Alpha(), 1) << "the frozen fade was killed with the message";
    EXPECT_EQ(combo->transform().LocalPosition().x, 750) << "the frozen slide too";
}

TEST_F(TextEffects, BlinkersAlternateOnRealTimeAndRestartShownOnActivation) {
    CheckBlinker<FlickeringImage, Image>();
    CheckBlinker<FlickeringTextMeshPro, Text>();
}

TEST_F(TextEffects, TheFontSizePulseOutlivesDeactivationWhichKillsTheTextsOtherTweens) {
    GameObject* o = GameObject::Create("Tap", canvas);
    o->AddComponent<RectTransform>();
    Text* text = o->AddComponent<Text>();
    text->fontSize = 40;
    auto* pulse = o->AddComponent<TextSizeAnimation>();
    Run(kFrame);  // Start, and the loop's first step
    EXPECT_EQ(pulse->fontsize, 40);
    EXPECT_EQ(pulse->textMeshProUGUI.Get(), text);
    Run(1 - kFrame);
    EXPECT_NEAR(text->fontSize, 43, 1e-3f);
    Run(0.5f);
    // On the way up the ease has covered 0.75 of the range at half time, and the mirrored return
    // passes the same value: 40 + 3 * 0.75 = 42.25. An ease started afresh from 43 would give
    // 40.75.
    EXPECT_NEAR(text->fontSize, 40 + 3 * 0.75f, 1e-3f) << "on the way back, the default ease mirrored";
    UiTweens::Fade(*text, 0, 10);
    o->SetActive(false);
    // Read before any further frame, so a ten-second fade that survived the deactivation would
    // lower the alpha during the next half second.
    const float alpha = text->Alpha();
    Run(0.5f);
    EXPECT_NEAR(text->fontSize, 40, 1e-3f) << "still pulsing while inactive";
    EXPECT_EQ(text->Alpha(), alpha) << "the text's own tweens were killed";
    o->SetActive(true);
    // The pulse is now at 3 s, a peak again: it reached 43 at 1 s and 40 at 2 s, and the
    // reactivation did not shift it.
    Run(1);
    EXPECT_NEAR(text->fontSize, 43, 1e-3f) << "one loop, never a second one";
    EXPECT_EQ(Tween::ActiveCount(), 1);
    Object::Destroy(pulse);  // at the end of the frame; the loop notices in the next
    Run(2 * kFrame);
    EXPECT_EQ(Tween::ActiveCount(), 0) << "the loop ends with its component";
}

TEST_F(TextEffects, ShowTitleActivatedTwiceWithinItsDelayRevealsTwiceEachFromTheCurrentHeight) {
    GameObject* holder = GameObject::Create("Intro", canvas);
    holder->SetActive(false);
    GameObject* titleObject = GameObject::Create("Title", canvas);
    // The width of 2 differs from the other axes, which shows that only the height is flattened
    // and regrown.
    titleObject->transform.SetLocalScale({2, 1, 1});
    auto* show = holder->AddComponent<ShowTitle>();
    show->title = Handle<RectTransform>(titleObject->AddComponent<RectTransform>());
    show->delay = 1;
    Transform& title = titleObject->transform;

    holder->SetActive(true);
    EXPECT_EQ(title.LocalScale(), glm::vec3(2, 0, 1));
    Run(0.5f);
    // Switching off does not cancel the pending reveal, so the two come due at 1 s and 1.5 s.
    holder->SetActive(false);
    holder->SetActive(true);
    Time::SetTimeScale(0);
    // This reaches 1.7 s, past both delays, while the growth cannot advance.
    Run(1.2f);
    EXPECT_EQ(title.LocalScale().y, 0) << "both delays ran on real time; the growth waits on game time";
    Time::SetTimeScale(1);
    Run(1);
    const float grown = title.LocalScale().y;
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, 1);
    Run(5);
    EXPECT_EQ(title.LocalScale(), glm::vec3(2, 1, 1));
    EXPECT_EQ(Tween::ActiveCount(), 0);

    // A later activation starts over from flat; its reveal grows from where the title then is.
    show->delay = 0.5f;
    holder->SetActive(false);
    holder->SetActive(true);
    // The 0.5 s delay is followed by 2.5 s of growth, which leaves the title partly grown.
    Run(0.5f + 2.5f);
    const float halfway = title.LocalScale().y;
    holder->SetActive(false);
    holder->SetActive(true);  // flat again at once, a second reveal pending
    EXPECT_EQ(title.LocalScale().y, 0);
    Run(0.5f);
    // A reveal that had started again from zero would be lower than this after half a second; the
    // running one writes its own later value over the flattened height.
    EXPECT_GT(title.LocalScale().y, halfway) << "the first reveal goes on from its own start";
}

}  // namespace
