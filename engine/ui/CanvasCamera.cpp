// World-space canvases meet the pointer through the rendering cameras: the canvas's own camera
// object, or the main camera when it names none.

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

const Camera* CameraFor(const GameObject* cameraObject) {
    if (cameraObject) return cameraObject->GetComponent<Camera>();
    return Camera::Main();
}

}  // namespace

void Canvas::UseCamerasForPointer() {
    SetDefaultCameraHooks({
        [](const GameObject* cameraObject, glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) {
            const Camera* camera = CameraFor(cameraObject);
            if (!camera || !camera->IsActiveAndEnabled()) return false;
            const Ray ray = camera->ScreenPointToRay(screen);
            origin = ray.origin;
            direction = ray.direction;
            return true;
        },
        [](const GameObject* cameraObject, const glm::vec3& world, glm::vec2& screen) {
            const Camera* camera = CameraFor(cameraObject);
            if (!camera || !camera->IsActiveAndEnabled()) return false;
            const glm::vec3 p = camera->WorldToScreenPoint(world);
            if (p.z <= 0) return false;  // behind the camera
            screen = {p.x, p.y};
            return true;
        },
    });
}

}  // namespace engine
