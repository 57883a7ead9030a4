#pragma once
// The camera rig: the cameras, virtual cameras and blenders that are live, and the camera
// impulses under way. Runs the blenders in the camera phase, after tweens and animation.

#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class CameraBrain;
class VirtualCamera;

class CameraSystem final : public EngineSystem {
public:
    static CameraSystem& Get() { return Engine::Get().GetSystem<CameraSystem>(); }

    void OnPhase(FramePhase phase, float dt) override;

    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(VirtualCamera& v);
    void Remove(VirtualCamera& v);
    void Add(CameraBrain& b);
    void Remove(CameraBrain& b);

    Camera* MainCamera() const;
    /// The live virtual camera of the highest priority, the newest among equals.
    VirtualCamera* LiveVirtualCamera() const;

    struct Impulse {
        glm::vec3 velocity{0};
        float amplitude = 0, frequency = 0, duration = 0;
        double gameStart = 0, realStart = 0;
    };
    void AddImpulse(const glm::vec3& velocity, float amplitudeGain, float frequencyGain, float duration);
    /// The summed shake offset now, measured on game or real time.
    glm::vec3 ImpulseOffset(bool realTime) const;
    size_t ActiveImpulses() const;

    /// Peak offset of an impulse of gain 1 and unit velocity, in metres; base frequency in Hz.
    static constexpr float kImpulseScale = 0.05f;
    static constexpr float kImpulseHz = 8.0f;

private:
    ComponentList<Camera> cameras_;
    ComponentList<VirtualCamera> virtualCameras_;
    ComponentList<CameraBrain> brains_;
    std::array<Impulse, 16> impulses_{};  // a ring: a 17th impulse replaces the oldest
    size_t nextImpulse_ = 0;
    uint64_t stamps_ = 0;
};

}  // namespace engine
