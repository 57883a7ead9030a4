// Scenario steps and dump entries of the input and interface facilities.

#include "app/runner/Scenario.h"
#include "app/runner/StateDump.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScenarioInput.h"

namespace app {
namespace {

// {"do": "type", "text": "abc"}: the text is typed in the next frame, as a keyboard would send it.
bool TypeStep(const engine::Value& step, std::string& error) {
    const engine::Value* text = step.Find("text");
    if (!text || !text->IsString()) return (error = "type needs a \"text\" string"), false;
    engine::InputSystem::Get().QueueText(text->AsString());
    return true;
}

}  // namespace

void RegisterUiSteps() {
    Scenario::RegisterStep("touch", engine::ScenarioInput::Touch);
    Scenario::RegisterStep("drag", engine::ScenarioInput::Drag);
    Scenario::RegisterStep("release", engine::ScenarioInput::Release);
    Scenario::RegisterStep("key", engine::ScenarioInput::Key);
    Scenario::RegisterStep("press", engine::ScenarioInput::Press);
    Scenario::RegisterStep("type", TypeStep);
    StateDump::RegisterGlobal("pointerOverElement", [] { return engine::Value(engine::EventSystem::IsPointerOverElement()); });
    StateDump::RegisterGlobal("touchCount", [] { return engine::Value(engine::Input::TouchCount()); });
    // Where an element shows on screen, in pixels from the lower-left corner (null off any canvas).
    StateDump::RegisterProperty("screenCenter", [](engine::GameObject& o) {
        glm::vec2 p;
        if (!engine::EventSystem::ScreenCenterOf(o, p)) return engine::Value();
        return engine::Value(engine::Value::Array{double(p.x), double(p.y)});
    });
}

}  // namespace app
