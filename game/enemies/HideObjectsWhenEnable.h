#pragma once
// While active (after `timer` seconds of real time), hides the player's body and the current
// position's cover; puts both back when deactivated.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/Signal.h"
#include "game/enemies/HideObjects.h"

namespace game {

class HideObjectsWhenEnable : public engine::Component {
public:
    engine::Handle<HideObjects> hideObjects;
    float timer = 0;
    engine::Tween disableTween;

    /// The player's body goes (false) while the hiding is on and comes back (true) with the cover.
    static inline Signal<bool> playerBodyShown;

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(engine::FieldTable<HideObjectsWhenEnable>& t) {
        t.Add("hideObjects", &HideObjectsWhenEnable::hideObjects).Add("timer", &HideObjectsWhenEnable::timer);
    }

private:
    /// The cover of the current stage, or null.
    HiddenOBJ* CurrentCover() const;
};

}  // namespace game
