// Scenario steps that go on over frames, as a player's finger does:
//
//   {"do": "hold", "position": [640, 360], "seconds": 2}    down there, lifted 2 s of real time later
//   {"do": "hold", "object": "/Canvas/Action", "seconds": 1} ... or at the centre of a shown element
//   {"do": "aimAt", "object": "/Range/Target", "frames": 300, "ignoreLayers": ["Player"]}
//
// aimAt drags the finger that is down (from where it is) a little every frame until the main
// camera's centre ray meets the middle of the object's collider (the object or one of its children
// hit, within a few pixels of the collider's centre, no camera blend under way); it fails, naming
// what the ray meets, when the frames run out. Steps after it wait until it is on target. "speed" caps a frame's move
// in pixels, "distance" the ray's length, "finger" picks a finger other than 0.

#include "app/runner/Aim.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/ScenarioInput.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using engine::Value;
using Progress = Scenario::Progress;

constexpr double kMaxPixels = 100'000;

/// [x, y], each a number in ±kMaxPixels.
bool ReadPoint(const char* key, const Value& v, glm::vec2& out, std::string& error) {
    const std::string name = std::string("\"") + key + "\"";
    if (!v.IsArray() || v.AsArray().size() != 2) return (error = name + " expects [x, y]"), false;
    double x, y;
    if (!ReadNumber(name + " x", v.AsArray()[0], -kMaxPixels, kMaxPixels, x, error) ||
        !ReadNumber(name + " y", v.AsArray()[1], -kMaxPixels, kMaxPixels, y, error))
        return false;
    out = {float(x), float(y)};
    return true;
}

/// Where a hold goes down, as a touch step's fields: "position" or "layout" as given, or the centre
/// of the shown element "object", which must take the pointer there.
bool ReadHoldPoint(const Value& step, Value& touch, std::string& error) {
    for (const char* key : {"position", "layout"})
        if (const Value* v = step.Find(key)) {
            glm::vec2 p;
            if (!ReadPoint(key, *v, p, error)) return false;
            touch.Set(key, Value::Array{double(p.x), double(p.y)});
            return true;
        }
    const Value* path = step.Find("object");
    if (!path) return (error = "hold needs \"position\" (pixels), \"layout\" or an \"object\""), false;
    if (!path->IsString()) return (error = "\"object\" expects a scene path"), false;
    glm::vec2 centre;
    if (!engine::ScenarioInput::TapTarget(path->AsString(), centre, &error)) return false;
    touch.Set("position", Value::Array{double(centre.x), double(centre.y)});
    return true;
}

bool HoldStep(const Value& step, std::string& error) {
    const Value* s = step.Find("seconds");
    if (!s) return (error = "hold needs \"seconds\""), false;
    double seconds;
    if (!ReadNumber("\"seconds\"", *s, 0, kMaxSeconds, seconds, error)) return false;
    int finger;
    if (!ReadFinger(step, 0, finger, error)) return false;
    Value touch = Value::MakeObject();
    touch.Set("finger", finger);
    if (!ReadHoldPoint(step, touch, error) || !engine::ScenarioInput::Touch(touch, error)) return false;
    const double until = engine::Time::RealTime() + seconds;
    Scenario::Continue(
        [finger, until](double realTime, std::string& error) {
            if (realTime + 1e-9 < until) return Progress::Running;
            Value release = Value::MakeObject();
            release.Set("finger", finger);
            return engine::ScenarioInput::Release(release, error) ? Progress::Done : Progress::Failed;
        },
        false);
    return true;
}

bool AimAtStep(const Value& step, std::string& error) {
    const Value* path = step.Find("object");
    if (!path || !path->IsString()) return (error = "aimAt needs an \"object\" path"), false;
    engine::GameObject* target = engine::GameObject::Find(path->AsString());
    if (!target) return (error = "no object at " + path->AsString()), false;
    int finger;
    if (!ReadFinger(step, 0, finger, error)) return false;
    uint64_t frames = Aim::kDefaultFrames;
    if (const Value* v = step.Find("frames"); v && !ReadWholeNumber("\"frames\"", *v, kMaxFrames, frames, error)) return false;
    double speed = Aim::kDefaultSpeed;
    if (const Value* v = step.Find("speed"); v && !ReadNumber("\"speed\"", *v, 1, Aim::kMaxSpeed, speed, error)) return false;
    double distance = engine::Physics::kInfinity;
    if (const Value* v = step.Find("distance"); v && !ReadNumber("\"distance\"", *v, 0, 1e9, distance, error)) return false;
    uint32_t mask = engine::Layers::kDefaultRaycastMask;
    if (const Value* layers = step.Find("ignoreLayers")) {
        if (!layers->IsArray()) return (error = "\"ignoreLayers\" expects an array of layer names"), false;
        for (const Value& name : layers->AsArray()) {
            if (!name.IsString()) return (error = "\"ignoreLayers\" expects an array of layer names"), false;
            const int layer = engine::Layers::NameToLayer(name.AsString());
            if (layer < 0) return (error = "\"ignoreLayers\": no layer named \"" + name.AsString() + "\""), false;
            mask &= ~engine::Layers::Mask(layer);
        }
    }
    glm::vec2 at;
    if (!engine::ScenarioInput::Get().FingerPosition(finger, at))
        return (error = "finger " + std::to_string(finger) + " is not down; touch first"), false;
    Aim aim(engine::Handle<engine::GameObject>(target), path->AsString(), finger, frames, float(speed), float(distance), mask);
    // The first look goes at once: a target already in the middle needs no move.
    const Progress first = aim(engine::Time::RealTime(), error);
    if (first == Progress::Failed) return false;
    if (first == Progress::Running) Scenario::Continue(std::move(aim), true);
    return true;
}

}  // namespace

void RegisterPointerSteps() {
    Scenario::RegisterStep("hold", HoldStep);
    Scenario::RegisterStep("aimAt", AimAtStep);
}

}  // namespace app
