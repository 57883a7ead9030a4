// The interface pass on the CPU: a full HUD (100 icons with counters, Korean lines, a radial reload
// timer, warnings over 12 heads in the world, an immediate label) built into its draw list each
// frame; and the cost of laying out a text whose string changes every frame (a score counter).

#include "bench/support/AllocationCounter.h"
#include "bench/support/UiElements.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Adds the immediate-mode label to the frame. Its string is fixed, so no number formatting is
// mixed into the measured cost.
class Fps final : public GuiBehaviour {
public:
    void OnGui() override { Gui::Label({10, 10, 300, 30}, "16.7 ms <color=#00FF00>60 fps</color>"); }
};

using bench::Element;

Text* Label(GameObject* parent, glm::vec2 size, const char* text, float fontSize) {
    GameObject* o = GameObject::Create("Label", parent);
    o->AddComponent<RectTransform>()->sizeDelta = size;
    Text* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

// Builds the scene in its constructor, after the Engine has been made. It keeps only the reload
// image, the one element the measured loop changes.
struct Hud {
    Hud() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 100; ++i) {
            // Columns run from -600 to 480 and rows from 330 down to -30. Icon 99 is at (480,
            // -30), and a height of 36 leaves 4 units between rows.
            GameObject* b = Element("Icon", canvas, {-600.0f + float(i % 10) * 120, 330.0f - float(i / 10) * 40}, {100, 36});
            Label(b, {100, 36}, "x <color=#FFD700>24</color>", 20);
        }
        // The lines are 24 high and 24 apart, from -100 down to -316, so they touch without
        // overlapping each other.
        for (int i = 0; i < 10; ++i)
            Label(Element("Line", canvas, {0, -100.0f - float(i) * 24}, {900, 24}), {900, 24},
                  "타겟이 조준되면 <color=#FF0000>빨간색</color>이 됩니다.", 20);
        reload = Element("Reload", canvas, {500, -250}, {120, 120})->GetComponent<Image>();
        // A filled radial image changes shape with its fill amount, so its geometry differs from
        // one measured frame to the next.
        reload->type = Image::Type::Filled;
        reload->fillMethod = Image::FillMethod::Radial360;

        GameObject* camera = GameObject::Create("Camera");
        camera->AddComponent<Camera>();
        camera->transform.SetPosition({0, 1.6f, -12});
        for (int i = 0; i < 12; ++i) {
            GameObject* head = GameObject::Create("Warning");
            head->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
            // Heads stand one unit apart from x = -6 to 5, in three depths: head 4 is at x = -2, z
            // = 4. With the camera at z = -12 they are 12, 16 or 20 units away along z.
            head->transform.SetPosition({-6.0f + float(i), 2.2f, float(i % 3) * 4});
            // Brings interface units down to world size: the 60-unit mark becomes 0.6 units wide.
            head->transform.SetLocalScale(glm::vec3(0.01f));
            Label(Element("Mark", head, {0, 0}, {60, 60}), {60, 60}, "<b>!</b>", 40);
        }
        GameObject::Create("Fps")->AddComponent<Fps>();
    }
    Image* reload = nullptr;
};

void InterfaceFrame(benchmark::State& state) {
    Engine engine;
    Hud hud;
    UiGeometry geometry;
    UiDrawList list;
    // Three full frames with a build each come first, so that the growth of the buffers and the
    // first use of glyphs stay out of the counts.
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0f / 60);
        geometry.Build({1280, 720}, list);
    }
    int frame = 0;
    const long long before = bench::allocations.load();
    // The engine is not stepped here: the loop measures the fill change and the build, not a whole
    // frame.
    for (auto _ : state) {
        // Runs from 0 to 59/60 and starts over, so frame 45 shows 0.75 and a full circle is never
        // drawn.
        hud.reload->SetFillAmount(float(frame++ % 60) / 60);
        geometry.Build({1280, 720}, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["allocs_per_frame"] = double(bench::allocations.load() - before) / double(state.iterations());
    // Three indices make a triangle. These counts describe the last list built, so they can shift
    // slightly with the fill amount it ended on.
    state.counters["triangles"] = double(list.indices.size() / 3);
    state.counters["commands"] = double(list.commands.size());
    state.counters["atlas_height"] = GlyphAtlas::Shared().Height();
}
BENCHMARK(InterfaceFrame);

void ChangingScore(benchmark::State& state) {
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    std::string text;
    int score = 0;
    for (auto _ : state) {
        // The text differs from the previous round's, so a layout kept for an unchanged string
        // would not help. The score returns to 0 after 99999, which holds it to five digits.
        text = "SCORE " + std::to_string(score++ % 100000);
        const TextSpan span{text, {1, 1, 1, 1}, true, false, 36};
        layout.Layout({&span, 1}, {{-200, -30}, {200, 30}, {1, 0.5f}}, 1, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(ChangingScore);

}  // namespace
