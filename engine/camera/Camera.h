#pragma once
// The rendering camera: a perspective view along the object's +Z. Screen points are pixels from
// the lower-left corner of engine::Screen; viewport points run 0..1 over the same area.

#include "engine/camera/Ray.h"
#include "engine/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Camera : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1};

    static void Fields(FieldTable<Camera>& t) {
        t.Add("fieldOfView", &Camera::fieldOfView).Add("nearClipPlane", &Camera::nearClipPlane)
            .Add("farClipPlane", &Camera::farClipPlane).Add("backgroundColor", &Camera::backgroundColor);
    }

    /// The first live camera tagged "MainCamera", else the first live camera; null when none.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

    float Aspect() const;
    /// Pixels from the lower-left corner; z is the distance in front of the camera (negative behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// 0..1 across the view; z as for WorldToScreenPoint.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// The point `z` in front of the camera that shows at screen point (x, y).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// A ray from the near plane through a viewport point ((0.5, 0.5) is the view centre).
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    /// World to view space (view space looks along +Z, left-handed); ignores the object's scale.
    glm::mat4 WorldToCameraMatrix() const;
    /// View space to clip space, depth -1..1.
    glm::mat4 ProjectionMatrix() const;

private:
    friend class CameraSystem;
    ListSlot systemSlot_;
};

}  // namespace engine
