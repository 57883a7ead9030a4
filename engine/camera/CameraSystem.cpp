/*
 * Picks the live virtual camera once per camera phase and passes it to each registered brain,
 * which writes the blended view to its own transform and, if present, its Camera. Components enter
 * the shared lists through Add and leave through Remove. Impulses sit in a fixed ring that the
 * brains sum while stepping, so expired ones are cleared only after the brains have run.
 */
#include "engine/camera/CameraSystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CameraSystem::Add(Camera& c) { cameras_.Add(c, c.systemSlot_); }
void CameraSystem::Remove(Camera& c) { cameras_.Remove(c.systemSlot_); }
void CameraSystem::Add(VirtualCamera& v) {
    // Stamps only grow, so a camera added again counts as the newest in a priority tie.
    v.stamp_ = ++stamps_;
    virtualCameras_.Add(v, v.systemSlot_);
}
void CameraSystem::Remove(VirtualCamera& v) { virtualCameras_.Remove(v.systemSlot_); }
void CameraSystem::Add(CameraBrain& b) { brains_.Add(b, b.systemSlot_); }
void CameraSystem::Remove(CameraBrain& b) { brains_.Remove(b.systemSlot_); }

Camera* CameraSystem::MainCamera() const {
    if (Camera* tagged = cameras_.Find([](const Camera& c) { return c.gameObject().CompareTag("MainCamera"); }))
        return tagged;
    return cameras_.Find([](const Camera&) { return true; });
}

VirtualCamera* CameraSystem::LiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    virtualCameras_.ForEach([&](VirtualCamera& v) {
        // With priority and stamp pairs (10, 3), (10, 5) and (8, 9), the second wins: stamps
        // matter only between equal priorities.
        if (!best || v.priority > best->priority || (v.priority == best->priority && v.stamp_ > best->stamp_)) best = &v;
    });
    return best;
}

void CameraSystem::AddImpulse(const glm::vec3& velocity, float amplitudeGain, float frequencyGain, float duration) {
    // A duration of 0 marks a free slot, so such a request must not use up a place in the ring.
    if (duration <= 0) return;
    impulses_[nextImpulse_] = {velocity, amplitudeGain, frequencyGain, duration, Time::GameTime(), Time::RealTime()};
    nextImpulse_ = (nextImpulse_ + 1) % impulses_.size();
}

glm::vec3 CameraSystem::ImpulseOffset(bool realTime) const {
    const double now = realTime ? Time::RealTime() : Time::GameTime();
    glm::vec3 sum(0);
    for (const Impulse& i : impulses_) {
        if (i.duration <= 0) continue;
        const float t = float(now - (realTime ? i.realStart : i.gameStart));
        // A slot stays until both clocks pass its end, so it may already be over on the clock
        // asked for.
        if (t < 0 || t >= i.duration) continue;
        // For duration 0.2 and t 0.05 the fade is 0.75 squared, 0.5625; at 8 Hz the wave is about
        // 0.588, so unit velocity and gains give roughly 0.0165.
        const float fade = (1 - t / i.duration) * (1 - t / i.duration);
        const float wave = std::sin(6.2831853f * kImpulseHz * i.frequency * t);
        sum += i.velocity * (i.amplitude * kImpulseScale * fade * wave);
    }
    return sum;
}

size_t CameraSystem::ActiveImpulses() const {
    return size_t(std::count_if(impulses_.begin(), impulses_.end(), [](const Impulse& i) { return i.duration > 0; }));
}

void CameraSystem::OnPhase(FramePhase phase, float dt) {
    if (phase != FramePhase::Camera) return;
    VirtualCamera* live = LiveVirtualCamera();
    const float real = Time::UnscaledDeltaTime();
    brains_.ForEach([&](CameraBrain& b) { b.Step(live, dt, real); });
    // An impulse is over once both clocks have passed its end.
    for (Impulse& i : impulses_)
        if (i.duration > 0 && Time::GameTime() - i.gameStart >= i.duration && Time::RealTime() - i.realStart >= i.duration)
            i.duration = 0;
}

void ImpulseSource::GenerateImpulse(const glm::vec3& velocity) {
    CameraSystem::Get().AddImpulse(velocity, impulseDefinition.amplitudeGain, impulseDefinition.frequencyGain,
                                   impulseDefinition.impulseDuration);
}

void CameraBrain::OnEnable() { CameraSystem::Get().Add(*this); }

void CameraBrain::OnDisable() {
    if (auto* s = Engine::Get().FindSystem<CameraSystem>()) s->Remove(*this);
}

float CameraBrain::BlendProgress() const { return blending_ && duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f; }

void CameraBrain::Step(VirtualCamera* live, float gameSeconds, float realSeconds) {
    const float dt = ignoreTimeScale ? realSeconds : gameSeconds;
    bool switched = false;
    if (live != current_.Get()) {
        const float d = defaultBlend.style == Blend::Style::Cut ? 0 : std::max(0.0f, defaultBlend.time);
        // The first view ever is taken at once, as there is nothing to blend from. Losing the live
        // camera ends the blend and holds the last output.
        blending_ = live && hasOutput_ && d > 0;
        if (blending_) {
            // Starting from the current output keeps the view continuous when a switch interrupts
            // a blend.
            from_ = output_;
            elapsed_ = 0;
            duration_ = d;
        }
        current_ = Handle<VirtualCamera>(live);
        switched = true;
    }
    if (live) {
        const CameraState target = live->State();
        if (blending_) {
            // The switching frame adds no time, so it still shows the old view exactly.
            if (!switched) elapsed_ += dt;
            const float t = std::min(1.0f, elapsed_ / duration_);
            // Eased weight starts and ends with zero slope: t 0.25 gives 0.156.
            const float w = defaultBlend.style == Blend::Style::Linear ? t : t * t * (3 - 2 * t);
            output_ = CameraState::Lerp(from_, target, w);
            if (t >= 1) blending_ = false;
        } else {
            output_ = target;
        }
        hasOutput_ = true;
    }
    if (!hasOutput_) return;  // no virtual camera yet: the camera stays where it was put
    // The shake goes only to the transform; output_ stays free of it, so later blends don't start
    // from a shaken position.
    transform().SetPosition(output_.position + CameraSystem::Get().ImpulseOffset(ignoreTimeScale));
    transform().SetRotation(output_.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = output_.fieldOfView;
}

}  // namespace engine
