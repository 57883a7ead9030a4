#pragma once
// A hint of the play screen (shoot the enemies, dodge a bullet, the incoming-fire marker, change
// weapons, ...). Hints stand where they never cover the fight, and one shows at a time: of the hints
// active on the same canvas, the one of highest `priority` shows (the latest shown among equals); the
// others wait with their pictures and texts switched off, so they neither show nor take a touch, and
// come back when it goes. Which hints are active stays the game's business (UIManager's fields).

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <vector>

namespace game {

class Hint : public engine::Component {
public:
    /// Higher shows first: the hints that wait for a touch above the ones that only tell.
    int priority = 0;

    static void Fields(engine::FieldTable<Hint>& t) { t.Add("priority", &Hint::priority); }

    /// Active and not waiting behind another hint.
    bool Shown() const { return IsActiveAndEnabled() && !waiting_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Shows the first hint of each canvas and lets the others wait.
    static void Arrange();
    void Wait();
    void Show();

    uint64_t shownAt_ = 0;
    bool waiting_ = false;
    std::vector<engine::Handle<engine::Graphic>> switchedOff_;
};

}  // namespace game
