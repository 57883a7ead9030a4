/*
 * Turns scenario steps into queued touch and key events and remembers the state of each finger. A
 * step function reads its values, returns false with a reason in `error` when one is bad, and
 * otherwise queues events with InputSystem. The finger records let touches, drags, releases and
 * presses refuse a step that comes out of order. A drag over several frames queues its first move
 * at once and leaves the rest to OnPhase, one at each end of frame; until the last is queued, that
 * finger accepts no other drag or release.
 */
#include "engine/ui/ScenarioInput.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

bool ReadPoint(const Value& v, glm::vec2& out) {
    if (!v.IsArray() || v.AsArray().size() != 2 || !v.AsArray()[0].IsNumber() || !v.AsArray()[1].IsNumber()) return false;
    out = {float(v.AsArray()[0].AsNumber()), float(v.AsArray()[1].AsNumber())};
    return true;
}

/// A screen point from "<pixels>" or "layout"; false with `error` when absent (and required) or malformed.
bool ReadPosition(const Value& step, const char* pixelsKey, glm::vec2& out, bool& given, std::string& error) {
    // True with `given` still false means that the step names no point; the caller decides whether
    // that is an error. The pixel key wins when both are present.
    given = false;
    if (const Value* v = step.Find(pixelsKey)) {
        if (!ReadPoint(*v, out)) return (error = std::string("\"") + pixelsKey + "\" expects [x, y] in pixels"), false;
        given = true;
    } else if (const Value* layout = step.Find("layout")) {
        glm::vec2 p;
        if (!ReadPoint(*layout, p)) return (error = "\"layout\" expects [x, y] from the screen centre"), false;
        // Layout offsets are scaled to pixels and then added to the screen's centre. On a 1280 by
        // 720 screen with a scale of 2, [-200, 0] becomes (240, 360).
        out = glm::vec2(Screen::Width(), Screen::Height()) * 0.5f + p * Canvas::ScreenScaleFactor();
        given = true;
    }
    return true;
}

/// A whole number from `least` up; the range is checked before the conversion, which is
/// undefined for numbers an int cannot hold.
bool ReadWholeNumber(const Value& v, int least, int& out) {
    if (!v.IsNumber()) return false;
    const double d = v.AsNumber();
    // The range test is written as a negated "inside", so NaN, which fails every comparison, is
    // refused as well. A fraction such as 2.5 fails the floor test.
    if (!(d >= least && d <= double(std::numeric_limits<int>::max())) || d != std::floor(d)) return false;
    out = int(d);
    return true;
}

// A step without "finger" means finger 0.
bool ReadFinger(const Value& step, int& finger, std::string& error) {
    finger = 0;
    if (const Value* f = step.Find("finger"); f && !ReadWholeNumber(*f, 0, finger))
        return (error = "\"finger\" expects a whole number"), false;
    return true;
}

/// The finger and the point of a step that needs one: "<pixelsKey>" in pixels, or "layout".
bool ReadFingerAndPoint(const Value& step, const char* stepName, const char* pixelsKey, int& finger, glm::vec2& out,
                        std::string& error) {
    bool given;
    if (!ReadFinger(step, finger, error) || !ReadPosition(step, pixelsKey, out, given, error)) return false;
    if (!given) return (error = std::string(stepName) + " needs \"" + pixelsKey + "\" (pixels) or \"layout\""), false;
    return true;
}

}  // namespace

ScenarioInput& ScenarioInput::Get() { return Engine::Get().GetSystem<ScenarioInput>(); }

// Adds a lifted finger on first use of an id. The reference points into a vector that may
// reallocate, so it must not be kept across a call with another id.
ScenarioInput::Finger& ScenarioInput::FingerState(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return f;
    fingers_.push_back({id});
    return fingers_.back();
}

// Being in drags_ is enough: Drag stores only drags with moves left, and OnPhase erases each one
// as it finishes.
bool ScenarioInput::Spreading(int finger) const {
    return std::any_of(drags_.begin(), drags_.end(), [finger](const SpreadDrag& d) { return d.finger == finger; });
}

// A drag over 10 frames counts 9 straight after its step, because its first move is already
// queued.
size_t ScenarioInput::PendingMoves() const {
    size_t n = 0;
    for (const SpreadDrag& d : drags_) n += size_t(d.frames - d.done);
    return n;
}

bool ScenarioInput::FingerPosition(int finger, glm::vec2& position) const {
    for (const Finger& f : fingers_)
        if (f.id == finger && f.down) {
            position = f.position;
            return true;
        }
    return false;
}

// The checks come before the queueing, so a refused touch sends nothing to the input system.
bool ScenarioInput::Touch(const Value& step, std::string& error) {
    int id;
    glm::vec2 p;
    if (!ReadFingerAndPoint(step, "touch", "position", id, p, error)) return false;
    Finger& f = Get().FingerState(id);
    if (f.down) return (error = "finger " + std::to_string(id) + " is already down"), false;
    f.down = true;
    f.position = p;
    InputSystem::Get().QueueTouchDown(id, p);
    return true;
}

bool ScenarioInput::Drag(const Value& step, std::string& error) {
    int id;
    glm::vec2 to;
    if (!ReadFingerAndPoint(step, "drag", "to", id, to, error)) return false;
    int frames = 1;
    if (const Value* n = step.Find("frames"); n && !ReadWholeNumber(*n, 1, frames))
        return (error = "\"frames\" expects a whole number from 1"), false;
    ScenarioInput& self = Get();
    Finger& f = self.FingerState(id);
    if (!f.down) return (error = "finger " + std::to_string(id) + " is not down; touch first"), false;
    // A second path while the first is still spread would interleave their moves.
    if (self.Spreading(id)) return (error = "finger " + std::to_string(id) + " is still being dragged"), false;
    // `done` starts at 1 because the next line queues the first move itself. From x 640 to 400
    // over 10 frames, that move goes to 616.
    SpreadDrag drag{id, f.position, to, frames, 1};
    InputSystem::Get().QueueTouchMove(id, frames == 1 ? to : f.position + (to - f.position) / float(frames));
    if (frames > 1) self.drags_.push_back(drag);
    // The record takes the end point at once, while the spread drag keeps its own start in `from`.
    // The next drag then starts at this end, and a release without a position lifts there.
    f.position = to;
    return true;
}

bool ScenarioInput::Release(const Value& step, std::string& error) {
    int id;
    glm::vec2 p;
    bool given;
    // The position is optional here, so `given` is checked later instead of being required as it
    // is for touch and drag.
    if (!ReadFinger(step, id, error) || !ReadPosition(step, "position", p, given, error)) return false;
    ScenarioInput& self = Get();
    Finger& f = self.FingerState(id);
    if (!f.down) return (error = "finger " + std::to_string(id) + " is not down"), false;
    if (self.Spreading(id)) return (error = "finger " + std::to_string(id) + " is still being dragged"), false;
    f.down = false;
    if (given) f.position = p;
    InputSystem::Get().QueueTouchUp(id, f.position);
    return true;
}

bool ScenarioInput::Key(const Value& step, std::string& error) {
    const Value* name = step.Find("key");
    if (!name || !name->IsString()) return (error = "key needs a \"key\" name such as \"Escape\" or \"N\""), false;
    const engine::Key key = Input::KeyFromName(name->AsString());
    if (key == engine::Key::None) return (error = "no key named \"" + name->AsString() + "\""), false;
    InputSystem& input = InputSystem::Get();
    // With "down" only one half is queued, which lets a scenario hold a key across several steps.
    if (const Value* down = step.Find("down")) {
        if (!down->IsBool()) return (error = "\"down\" expects a boolean"), false;
        input.QueueKey(key, down->AsBool());
    } else {
        input.QueueKey(key, true);
        input.QueueKey(key, false);  // the release shows the frame after the press
    }
    return true;
}

bool ScenarioInput::Press(const Value& step, std::string& error) {
    const Value* path = step.Find("object");
    if (!path || !path->IsString()) return (error = "press needs an \"object\" path"), false;
    int id;
    if (!ReadFinger(step, id, error)) return false;
    glm::vec2 centre;
    // A tap there must reach the control: fail loudly rather than press whatever covers it.
    if (!TapTarget(path->AsString(), centre, &error)) return false;
    // Both halves of the tap are queued below, so `down` stays false and later steps can use the
    // finger straight away. A finger already held is refused, since the tap would lift it.
    Finger& f = Get().FingerState(id);
    if (f.down) return (error = "finger " + std::to_string(id) + " is already down"), false;
    f.position = centre;
    InputSystem& input = InputSystem::Get();
    input.QueueTouchDown(id, centre);
    input.QueueTouchUp(id, centre);  // lifts the frame after it touched
    return true;
}

// Runs its checks from cheap to final: the object exists, is active, has a centre on screen, and
// is what a raycast there finds. `centre` may be filled in even when the result is null, so use it
// only with a non-null result.
GameObject* ScenarioInput::TapTarget(const std::string& path, glm::vec2& centre, std::string* why) {
    // The reason is written only when asked for: a watch asks every frame until the control shows.
    auto none = [&](const char* problem, const GameObject* by = nullptr) -> GameObject* {
        if (why) *why = path + problem + (by ? by->Path() : std::string());
        return nullptr;
    };
    GameObject* control = GameObject::Find(path);
    if (!control) {
        if (why) *why = "no object at " + path;
        return nullptr;
    }
    if (!control->ActiveInHierarchy()) return none(" is not shown");
    if (!EventSystem::ScreenCenterOf(*control, centre)) return none(" is on no visible canvas");
    GameObject* hit = EventSystem::Get().Raycast(centre);
    if (!hit) return none(" takes no pointer at its centre");
    // A child taking the pointer counts as reaching the control, for example a label on a button;
    // a hit on any other object means that something covers it.
    if (hit != control && !hit->transform.IsChildOf(control->transform)) return none(" is covered by ", hit);
    return control;
}

void ScenarioInput::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame || drags_.empty()) return;
    InputSystem& input = InputSystem::Get();
    for (SpreadDrag& d : drags_) {
        // Counting first makes the last move use a fraction of 1. Over 4 frames from 0 to 100, the
        // step queues 25 and the next three ends of frame queue 50, 75 and 100.
        ++d.done;
        input.QueueTouchMove(d.finger, d.from + (d.to - d.from) * (float(d.done) / float(d.frames)));
    }
    // Finished drags go after the loop, so the vector is not changed while it is walked, and their
    // fingers are free for the next step.
    drags_.erase(std::remove_if(drags_.begin(), drags_.end(), [](const SpreadDrag& d) { return d.done >= d.frames; }),
                 drags_.end());
}

}  // namespace engine
