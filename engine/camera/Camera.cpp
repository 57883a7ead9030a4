/*
 * Maps points between world, viewport and screen, and keeps the camera listed in CameraSystem
 * while it is enabled. The point and ray conversions share one model: at depth z the view reaches
 * z times the tangent of half the field of view up and down, and that times the aspect sideways.
 */
#include "engine/camera/Camera.h"

#include "engine/camera/CameraSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

Camera* Camera::Main() { return Engine::Exists() ? Engine::Get().GetSystem<CameraSystem>().MainCamera() : nullptr; }

void Camera::OnEnable() { Engine::Get().GetSystem<CameraSystem>().Add(*this); }

void Camera::OnDisable() {
    if (auto* s = Engine::Get().FindSystem<CameraSystem>()) s->Remove(*this);
}

float Camera::Aspect() const {
    // A screen without height counts as square, so nothing divides by zero here.
    return Screen::Height() > 0 ? float(Screen::Width()) / float(Screen::Height()) : 1.0f;
}

namespace {

float HalfHeight(float fieldOfView) { return std::tan(glm::radians(fieldOfView) * 0.5f); }

}  // namespace

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 p = glm::inverse(transform().Rotation()) * (world - transform().Position());
    const float h = HalfHeight(fieldOfView);
    // Keeps the division finite for points level with the camera; the returned z is still the true
    // depth. At 60 degrees, a point 10 ahead and 5.77 up lands at y = 1, the top edge.
    const float z = std::abs(p.z) > 1e-7f ? p.z : 1e-7f;
    return {0.5f + 0.5f * p.x / (z * h * Aspect()), 0.5f + 0.5f * p.y / (z * h), p.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * float(Screen::Width()), v.y * float(Screen::Height()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const float h = HalfHeight(fieldOfView);
    const float nx = screen.x / float(Screen::Width()) * 2 - 1, ny = screen.y / float(Screen::Height()) * 2 - 1;
    // Undoes WorldToScreenPoint: z is depth along the view axis, not distance along the ray.
    const glm::vec3 local(nx * h * Aspect() * screen.z, ny * h * screen.z, screen.z);
    return transform().Position() + transform().Rotation() * local;
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const float h = HalfHeight(fieldOfView);
    const glm::vec3 local((viewport.x * 2 - 1) * h * Aspect(), (viewport.y * 2 - 1) * h, 1);
    const glm::quat r = transform().Rotation();
    // `local` has depth 1, so scaling it by nearClipPlane puts the origin exactly on the near
    // plane. Only the direction is normalised; normalising `local` first would pull off-centre
    // origins in front of that plane.
    return {transform().Position() + r * (local * nearClipPlane), glm::normalize(r * local)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay({screen.x / float(Screen::Width()), screen.y / float(Screen::Height())});
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const glm::mat4 world = glm::translate(glm::mat4(1), transform().Position()) * glm::mat4_cast(transform().Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
