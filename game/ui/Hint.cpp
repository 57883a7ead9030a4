/*
 * Keeps one hint showing per canvas. Activation and deactivation both update a shared list of
 * active hints and then run the same arrangement over it, which picks a winner for each canvas and
 * makes the others wait. A waiting hint records the graphics it switched off, so that exactly
 * those come back.
 */
#include "game/ui/Hint.h"

#include "engine/ui/Canvas.h"

#include <algorithm>

namespace game {
namespace {

/// The active hints, in the order they were shown.
std::vector<engine::Handle<Hint>>& Active() {
    static std::vector<engine::Handle<Hint>> hints;
    return hints;
}

uint64_t shownCount = 0;

template <class Visit>
void ForEachGraphic(engine::GameObject& object, const Visit& visit) {
    for (const auto& component : object.Components())
        if (auto* graphic = dynamic_cast<engine::Graphic*>(component.get())) visit(*graphic);
    for (engine::Transform* child : object.transform.Children()) ForEachGraphic(child->gameObject(), visit);
}

}  // namespace

void Hint::OnEnable() {
    shownAt_ = ++shownCount;
    Active().emplace_back(this);
    Arrange();
}

void Hint::OnDisable() {
    std::erase_if(Active(), [this](const engine::Handle<Hint>& h) { return !h || h.Get() == this; });
    Show();  // hidden by the game, it comes back whole next time
    Arrange();
}

void Hint::Arrange() {
    std::vector<engine::Handle<Hint>>& hints = Active();
    // The loops below follow every handle without a check, so dead and inactive hints must leave
    // the list first.
    std::erase_if(hints, [](const engine::Handle<Hint>& h) { return !h || !h->IsActiveAndEnabled(); });
    for (const engine::Handle<Hint>& h : hints) {
        const engine::Canvas* canvas = engine::Canvas::Of(h->gameObject());
        const Hint* first = nullptr;
        for (const engine::Handle<Hint>& other : hints) {
            if (engine::Canvas::Of(other->gameObject()) != canvas) continue;
            // With priorities 1, 2, 2 and activation numbers 4, 5, 6, the hint numbered 6 shows.
            if (!first || other->priority > first->priority ||
                (other->priority == first->priority && other->shownAt_ > first->shownAt_))
                first = other.Get();
        }
        if (first == h.Get()) h->Show();
        else h->Wait();
    }
}

void Hint::Wait() {
    if (waiting_) return;
    waiting_ = true;
    ForEachGraphic(gameObject(), [this](engine::Graphic& graphic) {
        // A graphic that is already off is not recorded, so Show doesn't switch on something the
        // game had hidden.
        if (!graphic.Enabled()) return;
        switchedOff_.emplace_back(&graphic);
        graphic.SetEnabled(false);
    });
}

void Hint::Show() {
    waiting_ = false;
    for (const engine::Handle<engine::Graphic>& graphic : switchedOff_)
        if (graphic) graphic->SetEnabled(true);
    switchedOff_.clear();
}

}  // namespace game
