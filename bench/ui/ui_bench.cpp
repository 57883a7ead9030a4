// The interface under a moving finger: a HUD of 100 buttons (image + label each) over a stage
// carousel of 20 cards being dragged back and forth, one touch move per frame. Reports time and
// heap allocations per frame (also of a focused text field), and the cost of one hit test and of
// parsing a tutorial line.

#include "bench/support/AllocationCounter.h"
#include "bench/support/UiElements.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/ui/CarouselView.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;
using game::CarouselView;

namespace {

using bench::Element;

// Builds the whole interface in its constructor, so an Engine is made before it in each benchmark.
// The button listeners hold this object's address: it must stay where it was built for as long as
// a button can be clicked.
struct Hud {
    Hud() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 100; ++i) {
            // Ten columns 120 apart and ten rows 20 apart. Button 37 is in column 7, row 3, at
            // (240, 270); a height of 18 leaves 2 units between rows.
            GameObject* b = Element("Button", canvas, {-600.0f + float(i % 10) * 120, 330.0f - float(i / 10) * 20}, {100, 18});
            b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            GameObject* label = GameObject::Create("Label", b);
            label->AddComponent<RectTransform>();
            Text* t = label->AddComponent<Text>();
            t->text = "x <color=#FFD700>24</color>";
            // The label takes no part in hit tests, which leaves the button's own image as the
            // target under the finger.
            t->raycastTarget = false;
        }
        // The scroll view and the carousel sit on the same object and share the cards: the scroll
        // view holds the content they hang from, the carousel a list of them.
        GameObject* view = Element("Stages", canvas, {0, -150}, {900, 300});
        auto* scroll = view->AddComponent<ScrollView>();
        GameObject* content = GameObject::Create("Content", view);
        scroll->content = Handle<RectTransform>(content->AddComponent<RectTransform>());
        auto* carousel = view->AddComponent<CarouselView>();
        for (int i = 0; i < 20; ++i) {
            GameObject* card = Element("Card", content, {300.0f * float(i), 0}, {220, 280});
            card->AddComponent<Button>();
            carousel->items.emplace_back(card->GetComponent<RectTransform>());
        }
        GameObject* centre = GameObject::Create("Centre", view);
        carousel->centerPoint = Handle<RectTransform>(centre->AddComponent<RectTransform>());
        carousel->leftLimit = 0;
        // The position of the last card, 19 * 300. It must follow any change to the number of
        // cards or their spacing.
        carousel->rightLimit = 5700;
    }
    int clicks = 0;
};

void DragFrame(benchmark::State& state) {
    Engine engine;
    Hud hud;
    InputSystem& input = InputSystem::Get();
    // The finger goes down once and is never lifted, so all later frames belong to one drag. On a
    // 1280x720 screen, 640 is half the width and 210 is 360 - 150, the middle of the carousel.
    input.QueueTouchDown(0, {640, 210});
    int frame = 0;
    auto step = [&] {
        // Swings between 340 and 940, inside the 900-wide view, and returns after about 126 frames
        // (2 pi / 0.05). The first move is at 640, where the finger went down.
        const float x = 640 + 300 * std::sin(float(frame++) * 0.05f);
        input.QueueTouchMove(0, {x, 210});
        engine.Step(1.0f / 60);
    };
    // Nearly one full swing, so buffers that grow during the first frames are not counted below.
    for (int i = 0; i < 120; ++i) step();  // reach steady state
    const long long before = bench::allocations.load();
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
    // Reads 1 if a control is still being dragged at the end. A 0 means the drag was lost and the
    // other figures are not those of dragging.
    state.counters["dragging"] = EventSystem::Get().DraggedControl() != nullptr;
}
BENCHMARK(DragFrame);

/// A focused name field while nothing is typed: the frames of a player thinking of a name.
void FocusedField(benchmark::State& state) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* f = Element("NameField", canvas, {0, 0}, {400, 60});
    auto* field = f->AddComponent<InputField>();
    field->textComponent = Handle<Text>(GameObject::Create("Text", f)->AddComponent<Text>());
    // At 25 characters, a copy of this string made in any frame would need the heap and so show up
    // in the allocation counter.
    field->SetText("A rather long player name");  // past the short-string buffer
    field->Focus();
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    const long long before = bench::allocations.load();
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
}
BENCHMARK(FocusedField);

void HitTest(benchmark::State& state) {
    Engine engine;
    Hud hud;
    // One whole frame goes first, so the new interface has been through every phase before it is
    // hit-tested.
    engine.Step(1.0f / 60);
    EventSystem& events = EventSystem::Get();
    int i = 0;
    for (auto _ : state) {
        // Spreads the points over the screen without the cost of random numbers. 37 shares no
        // factor with 1280, nor 53 with 720, so each coordinate takes every value before it
        // repeats; i = 35 gives (15, 415).
        const glm::vec2 p(float((i * 37) % 1280), float((i * 53) % 720));
        benchmark::DoNotOptimize(events.Raycast(p));
        ++i;
    }
}
BENCHMARK(HitTest);

void ParseTutorialLine(benchmark::State& state) {
    // Kept across rounds so that its storage can be reused; the figure is for repeated parsing
    // rather than a first parse.
    std::vector<TextRun> runs;
    // The tag pair makes a plain, a coloured and a plain stretch, and the Korean letters take
    // three bytes each in UTF-8.
    const std::string line = "타겟이 조준되면 조준대의 색깔이 <color=#FF0000>빨간색</color>이 됩니다.\n터치를 때서 총알을 발사하세요.";
    for (auto _ : state) {
        RichText::Parse(line, {1, 1, 1, 1}, runs);
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(ParseTutorialLine);

}  // namespace
