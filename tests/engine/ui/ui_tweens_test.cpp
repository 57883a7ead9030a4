/*
 * Runs tweens on an Image and a Text inside a real engine and checks the element's fields as time
 * advances. Each test starts tweens through UiTweens, moves the clock with Run, and then reads the
 * colour, fill, font size or text back. Tweens advance with the engine's steps, so nothing changes
 * between two calls of Run except what the test sets itself.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace engine;

namespace {

class UiTweensTest : public ::testing::Test {
protected:
    void Run(float seconds) {
        // Fixed steps of 0.02 s, 50 to the second; adding 0.5 rounds to the nearest step count, so
        // Run(0.1f) makes 5.
        for (int i = 0; i < int(seconds * 50 + 0.5f); ++i) engine.Step(0.02f);
    }
    // Declared first so that it is constructed before the object and components below, and
    // destroyed after them.
    Engine engine;
    GameObject* object = GameObject::Create("Element");
    Image* image = object->AddComponent<Image>();
    Text* text = object->AddComponent<Text>();
};

}  // namespace

TEST_F(UiTweensTest, FadeColourAndFillReachTheirEndValues) {
    image->color = {0.2f, 0.4f, 0.6f, 1};
    UiTweens::Fade(*image, 0, 1).SetEase(Ease::Linear);
    UiTweens::Color(*text, {1, 0, 0, 1}, 0.5f);
    image->SetFillAmount(0);
    UiTweens::Fill(*image, 1, 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(glm::vec3(image->color), glm::vec3(0.2f, 0.4f, 0.6f));  // fading keeps the colour
    EXPECT_EQ(text->color, glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(image->FillAmount(), 0.5f, 1e-4f);
    // 1.1 s in total, past the one second both tweens last, so the exact end values can be
    // compared.
    Run(0.6f);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(image->FillAmount(), 1);

    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1);
    image->SetFillAmount(-2);
    EXPECT_EQ(image->FillAmount(), 0);
}

TEST_F(UiTweensTest, UiTweensTargetTheirElementAndStandStillAtTimeScaleZero) {
    Tween fade = UiTweens::Fade(*text, 0, 1);
    UiTweens::FontSize(*text, 60, 1);
    Time::SetTimeScale(0);
    Run(0.5f);
    EXPECT_EQ(text->color.a, 1);
    Time::SetTimeScale(1);
    // Both tweens on the text, the fade and the font size, are counted under the component as
    // their target.
    EXPECT_EQ(Tween::Kill(text), 2);
    EXPECT_FALSE(fade.IsActive());
    Run(1);
    EXPECT_EQ(text->fontSize, 36);
}

TEST_F(UiTweensTest, ANumeralScrambleShowsDigitsUntilTheTextIsRevealed) {
    text->text = std::string("6");  // assigning the literal trips a false GCC 12 -Wrestrict warning
    UiTweens::Text(*text, "x 24", 0.25f, true, Tween::Scramble::Numerals).SetEase(Ease::Linear);
    Run(0.1f);
    ASSERT_FALSE(text->text.empty());
    // Starts at 1 because at 0.1 of 0.25 s the first letter, x, may already be revealed.
    for (size_t i = 1; i < text->text.size(); ++i)
        if (text->text[i] != ' ') {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text->text[i]))) << text->text;
        }
    Run(0.2f);
    EXPECT_EQ(text->text, "x 24");
}

TEST_F(UiTweensTest, DestroyingTheElementEndsItsTweensQuietly) {
    Tween fill = UiTweens::Fill(*image, 0, 1);
    Object::Destroy(object);
    Run(0.1f);
    EXPECT_FALSE(fill.IsActive());
}
