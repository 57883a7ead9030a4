/*
 * Start takes the resting card scale and lifts the scroll view's own movement bounds. Each frame
 * Update then eases the cards towards a scale chosen by distance to the centre mark, tracks the
 * pointer in `drag`, and ends with CheckLimit, which clamps the content only while `drag` is
 * false. Enabling and disabling set the global time scale to 0 and 1, so the easing uses unscaled
 * time.
 */
#include "game/ui/CarouselView.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace game {

using namespace engine;

void CarouselView::OnEnable() { Time::SetTimeScale(0); }

void CarouselView::OnDisable() { Time::SetTimeScale(1); }

void CarouselView::Start() {
    // The normal card scale is read from the second card; with fewer cards, from the one there is.
    if (items.size() >= 2) {
        rect = items[1];
    } else {
        Log::Warning("ui", "CarouselView on " + gameObject().Path() + " has " + std::to_string(items.size()) +
                               " cards; the normal scale comes from the second card");
        rect = items.empty() ? Handle<RectTransform>() : items[0];
    }
    scroll = Handle<ScrollView>(GetComponent<ScrollView>());
    if (rect) scale = rect->transform().LocalScale().x;
    if (scroll) scroll->movementType = ScrollView::MovementType::Unrestricted;
    indexNumber = int(items.size()) - 1;
}

void CarouselView::Update() {
    // A 0.02 s frame covers a tenth of the remaining gap; from 0.2 s up the clamp lands on the
    // target instead of overshooting.
    const float t = std::clamp(Time::UnscaledDeltaTime() * 5, 0.0f, 1.0f);
    if (centerPoint) {
        const glm::vec3 centre = centerPoint->transform().Position();
        for (const auto& item : items) {
            RectTransform* card = item.Get();
            if (!card) continue;
            const glm::vec3 d = centre - card->transform().Position();
            const float d2 = glm::dot(d, d);
            const glm::vec3 target(d2 > kNearSquaredDistance ? scale : kNearScale * scale);
            Transform& tr = card->transform();
            tr.SetLocalScale(glm::mix(tr.LocalScale(), target, t));
        }
    }
    if (Input::PointerDown()) drag = true;
    // Cleared before CheckLimit, so the release frame already clamps.
    if (Input::PointerUp()) drag = false;
    CheckLimit();
}

void CarouselView::CheckLimit() {
    if (drag || !scroll || !scroll->content) return;
    Transform& content = scroll->content->transform();
    if (content.LocalPosition().x > leftLimit) {
        content.SetLocalPosition({leftLimit, 0, 0});
        // Leftover velocity would carry the content past the limit again.
        scroll->velocity = glm::vec2(0);
    }
    if (content.LocalPosition().x < -rightLimit) {
        content.SetLocalPosition({-rightLimit, 0, 0});
        scroll->velocity = glm::vec2(0);
    }
}

void CarouselView::Back() { gameObject().SetActive(false); }

}  // namespace game
