#pragma once
// The state of one run: what the static facades Time, Screen, Application, Layers, Random and Log
// read and change, and the pool of the run's object handles. Each Engine owns one, made before anything else the engine builds and gone
// after all of it, so a new engine starts clean whatever the last one did. Facilities above the
// core keep theirs in their systems (controller cache: AnimationSystem; immediate-mode labels and
// canvas camera hooks: EventSystem), which also live and die with the engine.
//
// With no engine, the facades read and change the process defaults instead: code that runs before
// an engine (flags, tools, tests of a single class) works as before, and what it sets is where
// each new engine starts. A new run copies the defaults' settings (time scale and fixed step,
// screen, application settings, layer names, log sink and quiet flag) and starts its clock at
// zero, its generator at the defaults' seed, and without a quit request.

#include "engine/core/Application.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

struct RunState {
    TimeState time;
    ScreenState screen;
    ApplicationState application;
    LayerState layers;
    RandomState random;
    LogState log;
    /// The slots of the objects this run makes (Handle.h).
    HandlePool handles = HandleRegistry::NewPool();

    /// A run from the process defaults; the facades read it until it is destroyed.
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
};

}  // namespace engine
