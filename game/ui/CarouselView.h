#pragma once
// The stage carousel: a horizontal scroll view of cards whose card nearest the centre mark grows
// while the others shrink back, with the content held between a left and a right limit once the
// pointer lets go. The game is paused while it is shown; it animates on real time.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace game {

class CarouselView final : public engine::Component {
public:
    std::vector<engine::Handle<engine::RectTransform>> items;
    engine::Handle<engine::ScrollView> scroll;
    bool drag = false;
    engine::Handle<engine::RectTransform> centerPoint;
    engine::Handle<engine::RectTransform> rect;
    float scale = 1;
    int indexNumber = 0;
    float leftLimit = 0;
    float rightLimit = 0;
    engine::Handle<engine::GameObject> contens;

    static void Fields(engine::FieldTable<CarouselView>& t) {
        t.Add("items", &CarouselView::items)
            .Add("scroll", &CarouselView::scroll)
            .Add("drag", &CarouselView::drag)
            .Add("centerPoint", &CarouselView::centerPoint)
            .Add("rect", &CarouselView::rect)
            .Add("scale", &CarouselView::scale)
            .Add("indexNumber", &CarouselView::indexNumber)
            .Add("leftLimit", &CarouselView::leftLimit)
            .Add("rightLimit", &CarouselView::rightLimit)
            .Add("contens", &CarouselView::contens)
            .Method("NextStage", &CarouselView::NextStage)
            .Method("Back", &CarouselView::Back)
            .Method("CheckLimit", &CarouselView::CheckLimit);
    }

    /// Cards whose squared distance to the centre mark is at most this are near and grow.
    static constexpr float kNearSquaredDistance = 60000;
    static constexpr float kNearScale = 1.6f;

    /// Selecting a card has no effect of its own.
    void NextStage() {}
    /// Hides the carousel, which resumes the game.
    void Back();
    /// Holds the released content between the limits.
    void CheckLimit();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace game
