/*
 * Checks how marked-up text becomes a list of runs, each with its own colour, weight and size. The
 * first tests call the parser directly with a base colour; the last goes through a Text element,
 * whose runs must follow its public fields whenever they are read.
 */
#include "engine/core/Engine.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const glm::vec4 kBase{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

TextRun Plain(std::string text, glm::vec4 color = kBase) { return {std::move(text), color}; }
TextRun Bold(std::string text) { return {std::move(text), kBase, true}; }
// The two flags are spelled out to reach the size; the first of them is bold.
TextRun Sized(std::string text, float size) { return {std::move(text), kBase, false, false, size}; }

}  // namespace

TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
    // A closing tag returns to the enclosing colour, so c is red again after the green b. An
    // opening tag with an unknown colour stays as text, but its closing tag is still removed.
    const struct {
        const char* source;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {Plain("plain")}},
        {"", {}},
        {"Drag to the <color=#FF0000>Target</color>", {Plain("Drag to the "), Plain("Target", kRed)}},
        {"조준 : <color=#FF0000>타겟</color>으로", {Plain("조준 : "), Plain("타겟", kRed), Plain("으로")}},
        {"<color=red>a<color=#00FF0080>b</color>c</color>d",
         {Plain("a", kRed), Plain("b", {0, 1, 0, 128.0f / 255}), Plain("c", kRed), Plain("d")}},
        {"<COLOR=\"#0f0\">short form, never closed", {Plain("short form, never closed", kGreen)}},
        {"<color=#F00>x</color><color=red>y</color>", {Plain("xy", kRed)}},  // same style merges
        {"<color=#GG0000>bad</color>", {Plain("<color=#GG0000>bad")}},        // unknown colour stays text
        {"</color>stray close", {Plain("stray close")}},
        {"a < b > c", {Plain("a < b > c")}},
        {"<unknown>kept", {Plain("<unknown>kept")}},
        {"open <", {Plain("open <")}},
        {"line<br>two", {Plain("line\ntwo")}},
        {"<b>bold</b> <size=20>big</size>", {Bold("bold"), Plain(" "), Sized("big", 20)}},
    };
    for (const auto& c : cases) {
        std::vector<TextRun> runs;
        RichText::Parse(c.source, kBase, runs);
        EXPECT_EQ(runs, c.runs) << c.source;
    }
}

TEST(RichText, TagColoursTakeTheElementsAlpha) {
    std::vector<TextRun> runs;
    RichText::Parse("fade <color=#FF000080>half</color>", {1, 1, 1, 0.5f}, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, glm::vec4(1, 1, 1, 0.5f));
    // The tag's alpha, hex 80 or 128 of 255, is multiplied by the element's 0.5, giving about
    // 0.25.
    EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f * 128.0f / 255);
    EXPECT_EQ(RichText::Strip("On the target, aiming point color is changed to <color=#FF0000>red</color>."),
              "On the target, aiming point color is changed to red.");
}

TEST(RichText, ATextElementParsesAgainAfterAChangeAndKeepsTagsWhenRichTextIsOff) {
    Engine engine;
    Text* text = GameObject::Create("Label")->AddComponent<Text>();
    text->text = "<color=#FF0000>ENEMY</color>  3 / 5";
    ASSERT_EQ(text->Runs().size(), 2u);
    EXPECT_EQ(text->PlainText(), "ENEMY  3 / 5");

    // A plain assignment with no call to announce it: the next read has to notice the change
    // itself, and so it does for the colour below.
    text->text = "ENEMY  2 / 5";
    EXPECT_EQ(text->Runs().size(), 1u);
    text->color = {0, 0, 1, 1};
    EXPECT_EQ(text->Runs()[0].color, glm::vec4(0, 0, 1, 1));

    // With tags off the whole source is one run, markup included.
    text->richText = false;
    text->text = "<color=red>x</color>";
    ASSERT_EQ(text->Runs().size(), 1u);
    EXPECT_EQ(text->Runs()[0].text, "<color=red>x</color>");
}
