#pragma once
// Small components for the headless demo scene: a spawner that asks the pool for sparks on a
// circle, sparks that put themselves back after a while, and a spinner on a looping tween.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <string>

namespace demo {

/// Registers the demo components under the names the demo scene uses; again does nothing.
void RegisterDemoTypes();

class DemoSpawner : public engine::Component {
public:
    std::string tag = "spark";
    float interval = 0.25f;
    float radius = 3;
    int count = 6;
    int spawned = 0;

    void Start() override;
    void OnDestroy() override;
    static void Fields(engine::FieldTable<DemoSpawner>& t) {
        t.Add("tag", &DemoSpawner::tag).Add("interval", &DemoSpawner::interval).Add("radius", &DemoSpawner::radius)
            .Add("count", &DemoSpawner::count).Add("spawned", &DemoSpawner::spawned);
    }

private:
    engine::Routine Spawn();
};

class DemoLifetime : public engine::Component {
public:
    float lifetime = 1;
    void OnEnable() override;
    void OnDisable() override;
    static void Fields(engine::FieldTable<DemoLifetime>& t) { t.Add("lifetime", &DemoLifetime::lifetime); }

private:
    engine::Tween disableTween;
};

class DemoSpinner : public engine::Component {
public:
    float degrees = 180;
    float seconds = 1;
    void OnEnable() override;
    void OnDisable() override;
    static void Fields(engine::FieldTable<DemoSpinner>& t) { t.Add("degrees", &DemoSpinner::degrees).Add("seconds", &DemoSpinner::seconds); }

private:
    engine::Tween spin;
};

}  // namespace demo
