#pragma once
// A real engine with a screen-space canvas, elements built in code, and taps fed through input.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <string>

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    /// An image element of `size` at a local position from its parent's centre.
    engine::GameObject* Element(const std::string& name, engine::GameObject* parent, glm::vec2 position,
                                glm::vec2 size = {100, 100}) {
        engine::GameObject* o = engine::GameObject::Create(name, parent ? parent : canvasObject);
        o->transform.SetLocalPosition({position, 0});
        o->AddComponent<engine::RectTransform>()->sizeDelta = size;
        o->AddComponent<engine::Image>();
        return o;
    }

    /// Screen pixels of a point of the reference layout, measured from the screen centre.
    static glm::vec2 Screen(glm::vec2 layout) {
        const float s = engine::Canvas::ScreenScaleFactor();
        return glm::vec2(engine::Screen::Width(), engine::Screen::Height()) * 0.5f + layout * s;
    }

    void Frame() { engine.Step(1.0f / 60); }
    void Tap(glm::vec2 screen) {
        input.QueueTouchDown(0, screen);
        input.QueueTouchUp(0, screen);
        Frame();
        Frame();
    }
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        input.QueueTouchDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            input.QueueTouchMove(0, from + (to - from) * (float(i) / float(steps)));
            Frame();
        }
        input.QueueTouchUp(0, to);
        Frame();
    }

    bool Load(const std::string& json, std::string& error) {
        const engine::Status loaded = test::LoadSceneText(engine.ActiveScene(), json, "test.json");
        error = loaded.Message();
        return loaded.IsOk();
    }

    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::Get();
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
