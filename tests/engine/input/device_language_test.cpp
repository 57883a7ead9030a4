/*
 * Checks how a language is read from locale text and from the environment. A name may carry a
 * region and an encoding; a known form that names another language gives Other, while text that
 * names none is rejected.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

using engine::Application;
using Language = Application::Language;

TEST(DeviceLanguage, LocaleAndFlagValuesNameTheLanguage) {
    const struct {
        const char* text;
        bool valid;
        Language language;
    } cases[] = {
        {"ko", true, Language::Korean},        {"ko_KR.UTF-8", true, Language::Korean},
        {"ko-KR", true, Language::Korean},     {"Korean", true, Language::Korean},
        {"en_US.UTF-8", true, Language::English}, {"en", true, Language::English},
        {"ja_JP", true, Language::Japanese},   {"fr_FR.UTF-8", true, Language::Other},
        {"C.UTF-8", false, Language::English}, {"", false, Language::English},
        {"k1", false, Language::English},      {"klingonese", false, Language::English},
    };
    for (const auto& c : cases) {
        // Starts as English, so Korean, Japanese and Other must really be written, and a rejected
        // text must still end as English.
        Language out = Language::English;
        EXPECT_EQ(Application::ParseLanguage(c.text, out), c.valid) << c.text;
        EXPECT_EQ(out, c.language) << c.text;
    }
}

TEST(DeviceLanguage, TheEnvironmentsLocaleGivesTheDefault) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because a later setenv may invalidate the pointer from getenv.
    const std::string keep = saved ? saved : "";
    // LC_ALL outranks the other locale variables, so the machine's own settings do not interfere.
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(Application::LanguageFromEnvironment(), Language::Korean);
    setenv("LC_ALL", "C", 1);  // the C locale names no language: English
    EXPECT_EQ(Application::LanguageFromEnvironment(), Language::English);
    if (saved) setenv("LC_ALL", keep.c_str(), 1);
    else unsetenv("LC_ALL");
}
