#pragma once
// The tutorial screen's instruction line and hint pictures: the aim input and the aim marker tell
// it what the player does, and it rewrites the line in Korean or English.

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/TutorialScreen.h"

#include <vector>

namespace game {

class Tutorial : public TutorialScreen {
public:
    engine::Handle<engine::Text> text;
    std::vector<engine::Handle<engine::Image>> images;

    /// Defined in Tutorial.cpp, so that file (and the signals it listens to) comes with every tutorial.
    ~Tutorial() override;

    /// A touch starts aiming: the pictures go, the line asks to drag onto the target.
    void TouchDown() override;
    /// The finger is lifted after aiming: the pictures return, the line asks to touch and drag.
    void TouchUp() override;
    /// The aim marker turned red over the target: the line asks to lift the finger.
    void LockTarget() override;
    /// The line names the corner the action icon is in: lower left in the left-handed layout.
    void FitHand(bool leftHanded);

    static void Fields(engine::FieldTable<Tutorial>& t) {
        t.Add("text", &Tutorial::text)
            .Add("images", &Tutorial::images)
            .Method("TouchDown", &Tutorial::TouchDown)
            .Method("TouchUp", &Tutorial::TouchUp)
            .Method("LockTarget", &Tutorial::LockTarget);
    }

private:
    /// Sets the line in the game's language: Korean for a Korean game, English otherwise.
    void Say(const char* korean, const char* english);
    void ShowImages(bool shown);

    bool leftHanded_ = false;
};

}  // namespace game
