#pragma once
// The title screen: dims itself after 30 s left alone; its start button fades out into play, into
// the tutorial on a first run or else into the stored stage's enemy group.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/Signal.h"

namespace game {

class Intro : public engine::Component {
public:
    engine::Handle<engine::Image> fade;
    /// The pending 30 s dimming.
    engine::Tween tween;

    static constexpr float kIdleSeconds = 30;
    static constexpr float kDimSeconds = 10;
    static constexpr float kStartFadeSeconds = 0.25f;

    /// Play starts at the stored stage, the tutorial done: only that stage's enemy group is shown.
    static inline Signal<int> stagePlayStarted;

    void OnEnable() override;
    void OnStartButton();

    static void Fields(engine::FieldTable<Intro>& t) {
        t.Add("fade", &Intro::fade).Method("OnStartButton", &Intro::OnStartButton);
    }

private:
    void StartPlay();
};

}  // namespace game
