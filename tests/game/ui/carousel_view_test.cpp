/*
 * Drives a five-card carousel through whole engine frames and checks card scaling, the pause and
 * the scroll limits. The fixture builds the hierarchy but steps no frame, so a test can still
 * change cards before the first Frame() makes the carousel read them. After that, tests move cards
 * or content, or queue touches, and read the resulting transforms. The game's time scale is shared
 * static state, which showing and closing the carousel both change.
 */
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/CarouselView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using game::CarouselView;

namespace {

/// A screen canvas holding a carousel: a 600 x 300 view at the centre, content with five cards
/// 300 apart, and the centre mark at the view's centre. Limits: 100 to the right, 1300 to the left.
class Carousel : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so the engine already exists when the first
    // object is created.
    Carousel() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        view = GameObject::Create("Stages", canvas);
        view->AddComponent<RectTransform>()->sizeDelta = {600, 300};
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollView>();
        GameObject* content = GameObject::Create("Content", view);
        content->AddComponent<RectTransform>()->sizeDelta = {1500, 300};
        scroll->content = Handle<RectTransform>(content->GetComponent<RectTransform>());
        carousel = view->AddComponent<CarouselView>();
        for (int i = 0; i < 5; ++i) {
            GameObject* card = GameObject::Create("Card" + std::to_string(i), content);
            // Cards stand at x = 0, 300, 600, 900 and 1200, so card 0 starts at the centre mark.
            card->transform.SetLocalPosition({300.0f * float(i), 0, 0});
            card->transform.SetLocalScale(glm::vec3(0.8f));
            card->AddComponent<RectTransform>()->sizeDelta = {200, 250};
            carousel->items.emplace_back(card->GetComponent<RectTransform>());
        }
        GameObject* mark = GameObject::Create("Centre", view);
        carousel->centerPoint = Handle<RectTransform>(mark->AddComponent<RectTransform>());
        // Both limits are positive distances: content x may run from 100 down to -1300.
        carousel->leftLimit = 100;
        carousel->rightLimit = 1300;
    }

    void Frame() { engine.Step(1.0f / 60); }
    Transform& Card(int i) { return carousel->items[size_t(i)]->transform(); }
    Transform& Content() { return scroll->content->transform(); }
    // Turns an offset from pixel (640, 360) into a touch position; Y is added unchanged.
    static glm::vec2 Px(float x, float y) { return {640 + x, 360 + y}; }

    // Must stay declared before input: members are initialised in this order, and the input system
    // is fetched once the engine is constructed.
    Engine engine;
    InputSystem& input = InputSystem::Get();
    GameObject* view = nullptr;
    ScrollView* scroll = nullptr;
    CarouselView* carousel = nullptr;
};

}  // namespace

TEST_F(Carousel, TakesItsScaleFromTheSecondCardAndFreesTheScrollViewBeforeTheFirstFrame) {
    // X and Y differ from each other and from the other cards' 0.8, so the result shows which card
    // and which axis supply the scale.
    Card(1).SetLocalScale({0.75f, 0.9f, 1});
    Frame();
    EXPECT_EQ(carousel->rect.Get(), carousel->items[1].Get());
    EXPECT_EQ(carousel->scroll.Get(), scroll);
    EXPECT_FLOAT_EQ(carousel->scale, 0.75f);
    // The last card's index: five cards give 4.
    EXPECT_EQ(carousel->indexNumber, 4);
    EXPECT_EQ(scroll->movementType, ScrollView::MovementType::Unrestricted);
}

TEST_F(Carousel, ACardAtSquaredDistanceExactly60000IsNearAndGrows) {
    const float atThreshold = std::sqrt(60000.0f);
    ASSERT_EQ(atThreshold * atThreshold, 60000.0f);  // exact in floats, so the boundary is tested
    Card(0).SetLocalPosition({0, 0, 0});
    Card(1).SetLocalPosition({0, atThreshold, 0});       // d² = 60000: near
    // About 244.96 squared is roughly 60005, just over the threshold.
    Card(2).SetLocalPosition({atThreshold + 0.01f, 0, 0});  // just beyond: far
    Card(3).SetLocalPosition({0, 0, -100});              // distance counts in 3D
    // Each axis alone gives 40000, which would be near; only the sum, 80000, is far.
    Card(4).SetLocalPosition({200, 200, 0});             // d² = 80000: far
    Frame();
    const float scale = carousel->scale;
    // Each frame leaves 11/12 of the gap, so after 600 frames what remains is far below the
    // tolerance.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(Card(0).LocalScale().x, 1.6f * scale, 1e-4f);
    EXPECT_NEAR(Card(1).LocalScale().x, 1.6f * scale, 1e-4f);
    EXPECT_NEAR(Card(1).LocalScale().z, 1.6f * scale, 1e-4f);
    EXPECT_NEAR(Card(2).LocalScale().x, scale, 1e-4f);
    EXPECT_NEAR(Card(3).LocalScale().y, 1.6f * scale, 1e-4f);
    EXPECT_NEAR(Card(4).LocalScale().x, scale, 1e-4f);
}

TEST_F(Carousel, PausesTheGameWhileShownAndGrowsCardsOnRealTime) {
    Frame();
    EXPECT_EQ(Time::TimeScale(), 0);
    const float before = Card(0).LocalScale().x;
    Frame();
    // A frame closes 5 × 1/60 of the gap: real time, although the game is paused.
    EXPECT_NEAR(Card(0).LocalScale().x, before + (1.6f * 0.8f - before) * (5.0f / 60), 1e-5f);

    Time::SetTimeScale(0);  // set by something else before the carousel closed
    carousel->Back();
    EXPECT_FALSE(view->ActiveSelf());
    // Closing sets the scale to 1 rather than restoring the 0 that was there before.
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(Carousel, HeldContentMayPassTheLimitsAndSnapsBackAtOnceOnRelease) {
    Frame();
    input.QueueTouchDown(0, Px(0, 0));
    Frame();
    EXPECT_TRUE(carousel->drag);
    // The moves add up to 300 across and 100 down, enough to pass the limit of 100 and to give the
    // release a Y offset to clear.
    for (int i = 1; i <= 5; ++i) {
        input.QueueTouchMove(0, Px(60.0f * float(i), 20.0f * float(i)));
        Frame();
    }
    EXPECT_GT(Content().LocalPosition().x, 100);  // past the left limit while held
    input.QueueTouchUp(0, Px(300, 100));
    Frame();
    EXPECT_FALSE(carousel->drag);
    EXPECT_EQ(Content().LocalPosition(), glm::vec3(100, 0, 0));  // Y and Z reset too
    EXPECT_EQ(scroll->velocity, glm::vec2(0));
    // A further frame shows that no leftover velocity carries the content away again.
    Frame();
    EXPECT_EQ(Content().LocalPosition(), glm::vec3(100, 0, 0));

    // No touch is down now, so the opposite limit applies in a single frame, without a drag first.
    Content().SetLocalPosition({-2000, 40, 7});
    scroll->velocity = {-500, 0};
    Frame();
    EXPECT_EQ(Content().LocalPosition(), glm::vec3(-1300, 0, 0));
    EXPECT_EQ(scroll->velocity, glm::vec2(0));
}

TEST_F(Carousel, ContentBetweenTheLimitsIsLeftAlone) {
    Frame();
    Content().SetLocalPosition({-500, 12, 0});
    // Called directly, so only the limit check acts on the position. X = -500 lies inside the
    // range, and Y keeps its 12.
    carousel->CheckLimit();
    EXPECT_EQ(Content().LocalPosition(), glm::vec3(-500, 12, 0));
    // With the drag flag set, even 900, far past 100, is left alone.
    carousel->drag = true;
    Content().SetLocalPosition({900, 0, 0});
    carousel->CheckLimit();
    EXPECT_EQ(Content().LocalPosition().x, 900);
}

TEST_F(Carousel, FewerThanTwoCardsTakeTheScaleFromTheOneThereIs) {
    // Cut down before the first frame, so the carousel has no second card when it reads its scale.
    carousel->items.resize(1);
    Card(0).SetLocalScale(glm::vec3(0.5f));
    Frame();
    EXPECT_FLOAT_EQ(carousel->scale, 0.5f);
    EXPECT_EQ(carousel->indexNumber, 0);
    carousel->items.clear();
    Frame();  // no cards: nothing to scale, nothing breaks
}
