/*
 * Checks the camera's conversions between world, screen and viewport against points whose pixels
 * can be worked out by hand, then by round trips where they cannot. The fixture supplies an engine
 * and one camera with a 90 degree view. Pixel figures assume a 1280 x 720 screen until a test sets
 * another resolution. A last test covers which camera counts as the main one as cameras are
 * tagged, deactivated and disabled.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using engine::Camera;
using engine::Engine;
using engine::GameObject;
using engine::Screen;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class Projection : public ::testing::Test {
protected:
    void SetUp() override {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->fieldOfView = 90;  // the half height of the view is 1 at distance 1
    }
    // The engine is a member, so it already exists when SetUp creates the camera's object, and
    // each test gets a new one.
    Engine engine;
    Camera* camera = nullptr;
};

struct ScreenCase {
    glm::vec3 world;
    // x and y are pixels; z is the distance along the view direction, not a normalised depth.
    glm::vec3 screen;
};

TEST_F(Projection, WorldPointsMapToPixelsFromTheLowerLeftCornerWithTheirDepth) {
    const float w = 16.0f / 9;  // half width at distance 1
    // The view grows with distance: at 2 its half width is 2 * w, so x = -2 * w is the left edge.
    // In the last case half of w lands half way to the right edge, 640 + 320 = 960, and -0.5 lands
    // at 360 - 180 = 180.
    const ScreenCase cases[] = {
        {{0, 0, 5}, {640, 360, 5}},   {{0, 1, 1}, {640, 720, 1}},      {{0, -1, 1}, {640, 0, 1}},
        {{w, 0, 1}, {1280, 360, 1}},  {{-2 * w, 2, 2}, {0, 720, 2}},   {{w / 2, -0.5f, 1}, {960, 180, 1}},
    };
    for (const ScreenCase& c : cases)
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-3f, "at origin, world " + std::to_string(c.world.x));
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -3}).z, 0) << "a point behind the camera has a negative depth";

    // Moved and turned to face +X: its right hand points to -Z.
    camera->transform().SetPosition({10, 2, 0});
    camera->transform().SetEulerAngles({0, 90, 0});
    ExpectNear(camera->WorldToScreenPoint({15, 2, 0}), {640, 360, 5}, 1e-3f, "ahead");
    // Two units ahead of the camera and two above it, which is the top edge at 90 degrees.
    ExpectNear(camera->WorldToScreenPoint({12, 4, 0}), {640, 720, 2}, 1e-3f, "top edge");
    ExpectNear(camera->WorldToScreenPoint({11, 2, -w}), {1280, 360, 1}, 1e-3f, "right edge");

    Screen::SetResolution(800, 600);
    ExpectNear(camera->WorldToScreenPoint({15, 2, 0}), {400, 300, 5}, 1e-3f, "the centre follows the screen size");
    // At 4:3 the half width at distance 1 is 4/3, so the right edge has moved inwards from 16/9.
    ExpectNear(camera->WorldToScreenPoint({11, 2, -4.0f / 3}), {800, 300, 1}, 1e-3f, "and so does the aspect");
}

TEST_F(Projection, AViewportRayStartsOnTheNearPlaneAndPassesThroughWhatShowsThere) {
    // A position and a turn about all three axes, so that a mistake in axis order or sign cannot
    // cancel out.
    camera->transform().SetPosition({1, 2, 3});
    camera->transform().SetEulerAngles({20, -35, 5});
    camera->fieldOfView = 60;
    const engine::Ray centre = camera->ViewportPointToRay({0.5f, 0.5f});
    ExpectNear(centre.direction, camera->transform().Forward(), 1e-5f, "the view centre looks straight ahead");
    ExpectNear(centre.origin, camera->transform().Position() + camera->transform().Forward() * camera->nearClipPlane, 1e-5f,
               "from the near plane");

    const glm::vec2 points[] = {{0, 0}, {1, 1}, {0, 1}, {0.25f, 0.8f}, {0.9f, 0.1f}};
    for (const glm::vec2& v : points) {
        const engine::Ray ray = camera->ViewportPointToRay(v);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // A near and a far point on the ray must both project back to v; one alone would not prove
        // the direction.
        for (float d : {1.0f, 40.0f}) {
            const glm::vec3 back = camera->WorldToViewportPoint(ray.GetPoint(d));
            EXPECT_NEAR(back.x, v.x, 1e-4f) << v.x << "," << v.y << " at " << d;
            EXPECT_NEAR(back.y, v.y, 1e-4f) << v.x << "," << v.y << " at " << d;
        }
        const engine::Ray screenRay = camera->ScreenPointToRay(v * glm::vec2(1280, 720));
        ExpectNear(screenRay.direction, ray.direction, 1e-5f, "screen and viewport rays agree");
        // The z of 7 is the depth at which the pixel is placed in the world, and it has to survive
        // the round trip along with x and y.
        const glm::vec3 onScreen(v.x * 1280, v.y * 720, 7);
        ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(onScreen)), onScreen, 1e-2f, "screen round trip");
    }
}

TEST_F(Projection, TheMainCameraIsTheLiveOneTaggedMainCameraOrElseTheFirst) {
    // This camera has only the name \"Main Camera\", no tag, so it is found as the fallback.
    EXPECT_EQ(Camera::Main(), camera);
    GameObject* tagged = GameObject::Create("Tagged");
    tagged->tag = "MainCamera";
    auto* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), main);
    // An inactive object loses its claim despite the tag, and below a disabled component does too,
    // which leaves no camera at all.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
