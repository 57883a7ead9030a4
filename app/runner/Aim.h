#pragma once
// The aim of the aimAt and bot steps: drags a finger that is down a little every frame until the
// main camera's centre ray meets the middle of a target (or the target on a few frames in a row),
// the view settled.

#include "app/runner/Scenario.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/ScenarioInput.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

/// Turns the finger's moves into turns of the view. How far a pixel of drag turns the view is the
/// game's business (sensitivity, zoom, frame time), so each axis learns it: a move that took the
/// target further off turns the axis round, an overshoot halves its gain, slow progress raises it.
class Aim {
public:
    /// Pixels (at the screen's focal length) from the target's middle that count as on it.
    static constexpr float kCentreTolerance = 3;
    static constexpr int kFramesOnTarget = 4;
    /// A step's defaults and bound: frames to get on target, pixels a frame's move may go.
    static constexpr uint64_t kDefaultFrames = 600;
    static constexpr double kDefaultSpeed = 40, kMaxSpeed = 100'000;

    Aim(engine::Handle<engine::GameObject> target, std::string path, int finger, uint64_t frames, float speed,
        float distance, uint32_t mask)
        : target_(target), path_(std::move(path)), finger_(finger), frames_(frames), speed_(speed), distance_(distance),
          mask_(mask) {}

    Scenario::Progress operator()(double, std::string& error) {
        engine::GameObject* target = target_.Get();
        if (!target) return (error = path_ + " is gone"), Scenario::Progress::Failed;
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return (error = "no main camera to aim with"), Scenario::Progress::Failed;
        const engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f});
        engine::RaycastHit hit;
        const bool any = engine::Physics::Raycast(ray.origin, ray.direction, hit, distance_, mask_);
        engine::GameObject* met = any ? hit.gameObject() : nullptr;
        const engine::Collider* collider = target->GetComponentInChildren<engine::Collider>();
        if (!collider) return (error = path_ + " has no shown collider for the ray to meet"), Scenario::Progress::Failed;
        const glm::vec2 off = Offset(*camera, collider->transform().TransformPoint(collider->center));
        // On target: the ray meets it near its middle, and the view is not still blending (a blend
        // under way would carry the aim off it once the step is over).
        // A moving target (a running enemy's head) may never hold still under the middle: meeting it
        // on kFramesOnTarget frames in a row counts too.
        const auto* brain = camera->GetComponent<engine::CameraBrain>();
        const bool settled = !brain || !brain->IsBlending();
        const bool meets = met && (met == target || met->transform.IsChildOf(target->transform)) && settled;
        framesOnTarget_ = meets ? framesOnTarget_ + 1 : 0;
        if (meets && (glm::length(off) <= kCentreTolerance || framesOnTarget_ >= kFramesOnTarget)) {
            engine::Log::Info("scenario", "aimAt " + path_ + ": on target after " + std::to_string(done_) + " frames");
            return Scenario::Progress::Done;
        }
        if (done_ >= frames_) {
            error = "the centre ray did not meet the middle of " + path_ + " in " + std::to_string(frames_) +
                    " frames; it meets " + (met ? met->Path() : std::string("nothing"));
            return Scenario::Progress::Failed;
        }
        glm::vec2 at;
        if (!engine::ScenarioInput::Get().FingerPosition(finger_, at))
            return (error = "finger " + std::to_string(finger_) + " is not down; touch first"), Scenario::Progress::Failed;

        glm::vec2 move(0);
        for (int a = 0; a < 2; ++a) {
            Learn(a, off[a]);
            move[a] = std::clamp(gain_[a] * off[a], -speed_, speed_);
        }
        last_ = off;
        moved_ = move;
        ++done_;
        engine::Value drag = engine::Value::MakeObject();
        drag.Set("finger", finger_);
        drag.Set("to", engine::Value::Array{double(at.x + move.x), double(at.y + move.y)});
        return engine::ScenarioInput::Drag(drag, error) ? Scenario::Progress::Running : Scenario::Progress::Failed;
    }

private:
    /// How far the point is from the view's centre, in pixels at the screen's focal length: angles,
    /// so a point behind the camera still says which way to turn.
    static glm::vec2 Offset(const engine::Camera& camera, const glm::vec3& world) {
        const glm::vec3 v = glm::vec3(camera.WorldToCameraMatrix() * glm::vec4(world, 1));
        const float focal = 0.5f * float(engine::Screen::Height()) / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        return {focal * std::atan2(v.x, v.z), focal * std::atan2(v.y, std::hypot(v.x, v.z))};
    }

    void Learn(int a, float off) {
        if (moved_[a] == 0 || last_[a] == 0) return;
        const bool sameSide = (off > 0) == (last_[a] > 0);
        if (sameSide && std::fabs(off) > std::fabs(last_[a]) + 0.5f) gain_[a] = -gain_[a];
        else if (!sameSide && std::fabs(off) > 0.5f * std::fabs(last_[a])) gain_[a] *= 0.5f;
        else if (sameSide && std::fabs(off) > 0.9f * std::fabs(last_[a]) && std::fabs(gain_[a]) < 64) gain_[a] *= 1.5f;
    }

    engine::Handle<engine::GameObject> target_;
    std::string path_;
    int finger_;
    uint64_t frames_, done_ = 0;
    int framesOnTarget_ = 0;
    float speed_, distance_;
    uint32_t mask_;
    glm::vec2 gain_{1, 1}, last_{0}, moved_{0};
};

}  // namespace app
