/*
 * Steps an engine with one drawing component and reads the label list after each step, to show
 * that it is rebuilt every frame from the drawers that are enabled and alive.
 */
#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class FrameLabel final : public GuiBehaviour {
public:
    std::string caption = "16.7 ms (60 fps)";
    void OnGui() override { Gui::Label({0, 0, 1280, 14}, caption, {Text::Alignment::UpperLeft, 20, {1, 0, 0, 1}}); }
};

}  // namespace

TEST(ImmediateGui, ActiveDrawersAddTheirLabelsOncePerFrame) {
    Engine engine;
    GameObject* o = GameObject::Create("Fps");
    auto* drawer = o->AddComponent<FrameLabel>();
    engine.Step(0.02f);
    ASSERT_EQ(Gui::Labels().size(), 1u);
    EXPECT_EQ(Gui::Labels()[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(Gui::Labels()[0].style.fontSize, 20);
    EXPECT_EQ(Gui::Labels()[0].rect.height, 14);

    engine.Step(0.02f);
    EXPECT_EQ(Gui::Labels().size(), 1u);  // a new list each frame
    drawer->SetEnabled(false);
    engine.Step(0.02f);
    EXPECT_TRUE(Gui::Labels().empty());
    // Enabled again first, so that the empty list at the end comes from the destruction and not
    // from the earlier disabling.
    drawer->SetEnabled(true);
    Object::Destroy(o);
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_TRUE(Gui::Labels().empty());
}
