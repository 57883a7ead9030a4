/*
 * Feeds hand-made SDL events to the translation layer and reads the result through the engine's
 * input facade after a frame. SDL gives fingers as fractions of the window and the mouse in
 * pixels, both from the upper left; the engine wants pixels from the lower left. The last test
 * reads the preferred language through the environment.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace engine;

namespace {

class SdlInputTest : public ::testing::Test {
protected:
    // The window is 1280 x 720 throughout, and the expected positions follow from that.
    void Feed(const SDL_Event& e) { SdlInput::Handle(e, 1280, 720); }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Inside the fixture this name hides the engine's Key enum, which is why a test below writes
    // engine::Key.
    static SDL_Event Key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        return e;
    }
    void Frame() { engine.Step(1.0f / 60); }
    Engine engine;
};

}  // namespace

TEST_F(SdlInputTest, FingersBecomeTouchesInPixelsFromTheLowerLeftWithSmallIds) {
    Feed(Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f));
    SDL_Event fake{};  // the mouse press SDL makes up from the finger
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    // The finger has already been reported, so counting this press too would give one tap twice.
    Feed(fake);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // 0.25 of 1280 is 320. The height is flipped: 0.75 of 720 is 540.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(320, 540));
    EXPECT_TRUE(Input::PointerDown());

    Feed(Finger(SDL_FINGERUP, 987654321, 0.25f, 0.25f));
    // The first frame shows the touch as ended, the second removes it.
    Frame();
    Frame();
    Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));  // the next finger takes the freed id
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Feed(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
    Frame();
}

TEST_F(SdlInputTest, TheMouseDrivesThePointerAndKeysIncludeThePhonesBackKey) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 20;
    Feed(move);
    // The zeroed event leaves the device id at 0, which is not the touch mouse id, so this counts
    // as a real mouse.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 20;
    Feed(press);
    Feed(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Feed(Key(SDL_KEYDOWN, SDLK_n));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "가");
    Feed(text);
    Frame();
    EXPECT_TRUE(Input::PointerDown());
    // 20 from the top is 720 - 20 = 700 from the bottom.
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 700));
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(engine::Key::N));
    EXPECT_EQ(Input::InputString(), "가");

    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    // Handle reports an event that is not input as not taken.
    EXPECT_FALSE(SdlInput::Handle(window, 1280, 720));
}

TEST(SdlLocale, ThePreferredLocaleNamesTheDeviceLanguage) {
    const char* lang = std::getenv("LANG");
    const char* language = std::getenv("LANGUAGE");
    const std::string keepLang = lang ? lang : "", keepLanguage = language ? language : "";
    // Cleared so that LANG alone decides.
    unsetenv("LANGUAGE");
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(SdlInput::PreferredLanguage(), Application::Language::Korean);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SdlInput::PreferredLanguage(), Application::Language::Japanese);
    if (lang) setenv("LANG", keepLang.c_str(), 1);
    else unsetenv("LANG");
    // Needs no else: if the variable was unset before, it still is.
    if (language) setenv("LANGUAGE", keepLanguage.c_str(), 1);
}
