// The engine's systems: one list made with the engine, and one frame through every phase in the
// documented order.

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AlertDialog.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScenarioInput.h"
#include "tests/support/AnimTestSupport.h"
#include "tests/support/DeathTests.h"
#include "tests/support/JsonText.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Derives from the system base but has no place in the engine's list: FindSystem answers null for
// it, while GetSystem ends the program with a message that names the type.
struct Unlisted final : EngineSystem {};

TEST(EngineSystems, AskingForASystemThatIsNotInTheListStopsTheProgram) {
    test::UseThreadsafeDeathTests();
    Engine engine;
    EXPECT_EQ(engine.FindSystem<Unlisted>(), nullptr);
    EXPECT_DEATH(engine.GetSystem<Unlisted>(), "no system .*Unlisted");
}

// Counts this process's threads through /proc/self/task, which holds one directory per thread.
// Names starting with a dot are skipped, which leaves out "." and "..", and the result is 0 when
// the directory cannot be opened.
size_t ThreadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST(EngineSystems, EveryListedSystemIsMadeWithTheEngineCheaplyAndInListOrder) {
    test::TempFolder data("fl_systems");
    const std::string previous = Application::DataPath();
    // Set before the engine exists, so that the engine starts with this folder. It is put back
    // only after the inner scope has destroyed the engine, because a change made during a run ends
    // with that run.
    Application::SetDataPath(data.Path());
    const size_t threads = ThreadCount();
    {
        Engine engine;
        EXPECT_NE(engine.FindSystem<PhysicsWorld>(), nullptr);
        EXPECT_NE(engine.FindSystem<SaveStore>(), nullptr);
        EXPECT_NE(engine.FindSystem<HttpClient>(), nullptr);
        EXPECT_EQ(ThreadCount(), threads) << "a system started a thread at creation";
        EXPECT_TRUE(std::filesystem::is_empty(data.Path())) << "a system wrote a file at creation";
        engine.Step(1.0f / 60);
        EXPECT_EQ(ThreadCount(), threads);
        EXPECT_TRUE(std::filesystem::is_empty(data.Path()));
    }
    Application::SetDataPath(previous);

    // The documented order, in the parts where it matters.
    const auto types = Engine::SystemTypes();
    // Gives a type's place in the list by comparing type_info addresses; a smaller number means an
    // earlier system.
    auto at = [&](const std::type_info& t) { return std::find(types.begin(), types.end(), &t) - types.begin(); };
    EXPECT_LT(at(typeid(InputSystem)), at(typeid(EventSystem)));
    EXPECT_LT(at(typeid(PhysicsWorld)), at(typeid(NavMesh)));
    EXPECT_LT(at(typeid(SceneManager)), at(typeid(EventSystem)));
    EXPECT_LT(at(typeid(EventSystem)), at(typeid(AlertDialog)));
    EXPECT_LT(at(typeid(AlertDialog)), at(typeid(ScenarioInput)));
}

// ---- one frame through every phase ----

test::OrderProtocol* protocol = nullptr;

// Watches what moves without a callback of its own — the walking agent and the rendering camera —
// and records it as a step at the first callback that sees the move. Handles: the scene load at the
// end takes these objects away.
struct Watch {
    Handle<GameObject> agent, camera, virtualCamera;
    // The agent is placed at (-5, 0, -5), so the first Look that has its handle already sees a
    // difference and records a step before any walking.
    glm::vec3 agentAt{0};
    // Starts true so that no camera step is recorded before the virtual camera has been moved
    // once.
    bool cameraMoved = true;

    void Look() {
        if (agent && agent->transform.Position() != agentAt) {
            agentAt = agent->transform.Position();
            protocol->Record("nav.agent");
        }
        // A move takes the virtual camera away from the camera, so the positions are equal again
        // only when the rig has followed. The flag keeps this to one step per move, and the
        // handles are tested first because the objects may be gone.
        if (camera && virtualCamera && !cameraMoved && camera->transform.Position() == virtualCamera->transform.Position()) {
            cameraMoved = true;
            protocol->Record("camera");
        }
    }
    void Record(const std::string& step) {
        // Looking first puts a silent move ahead of the callback that noticed it: an agent that
        // moved before Update is recorded as nav.agent, then update.
        Look();
        protocol->Record(step);
    }
} watch;

/// Records each callback of its role as a step of the frame.
class FrameProbe final : public GuiBehaviour {
public:
    // Selects the callbacks that record, so several probes can share a frame without repeating
    // each other's steps. The "loaded" probe gets its role from the scene text, and it must be set
    // by the time Awake runs.
    std::string role;
    std::function<void()> onUpdate;

    void Awake() override {
        if (role == "loaded") watch.Record("scene.load");
    }
    void Start() override {
        if (role == "starter") watch.Record("start");
    }
    void FixedUpdate() override {
        if (role == "main") watch.Record("fixed.update");
    }
    void OnCollisionEnter(const Collision&) override {
        if (role == "main") watch.Record("physics.contact");
    }
    void Update() override {
        if (role != "main") return;
        watch.Record("update");
        if (onUpdate) onUpdate();
    }
    void AnimationEvent(const std::string&) override {
        if (role == "main") watch.Record("animation.event");
    }
    void OnDestroy() override {
        if (role == "doomed") watch.Record("destroy");
    }
    void OnGui() override {
        if (role == "loaded") watch.Record("gui");
    }
    // The part before the wait runs inside StartRoutine, so the step is recorded only on the
    // resume a frame later.
    Routine ResumeNextFrame() {
        co_await NextFrame{};
        watch.Record("routine");
    }
    static void Fields(FieldTable<FrameProbe>& t) { t.Add("role", &FrameProbe::role); }
};

struct RecordingPresenter final : AlertPresenter {
    size_t* pendingInput;
    explicit RecordingPresenter(size_t* pending) : pendingInput(pending) {}
    void Present(const Alert&) override {
        watch.Record("alert");
        *pendingInput = InputSystem::Get().PendingEvents();
    }
};

// The clip loops every 0.04 s, the length of the test's frame, so each frame passes the event at
// 0.02 s once.
constexpr const char* kEveryFrameEvent = R"({
  "clips": [{"name": "tick", "length": 0.04, "loop": true, "events": [{"time": 0.02, "name": "tick"}]}],
  "states": [{"name": "Tick", "clip": "tick"}]
})";

TEST(FrameOrder, EveryPhaseOfAFrameRunsInTheDocumentedOrder) {
    TypeRegistry::Register<FrameProbe>("test.FrameProbe");
    // Frames of 0.04 s hold two fixed steps of 0.02 s, so fixed.update, one of the three entries
    // marked 1, comes twice in a round.
    test::OrderProtocol order({{"input"}, {"fixed.update", 1}, {"physics.contact", 1}, {"nav.agent", 1}, {"start"},
                               {"update"}, {"routine"}, {"tween"}, {"animation.event"}, {"camera"}, {"destroy"},
                               {"scene.load"}, {"gui"}, {"alert"}, {"scenario.drag"}});
    protocol = &order;
    watch = {};
    test::TempFolder folder("fl_frame");
    const std::string sceneFile = folder.Path() + "/next.json";
    std::ofstream(sceneFile) << R"({"objects": [{"name": "Loaded", "components": [{"type": "test.FrameProbe", "role": "loaded"}]}]})";

    Screen::SetResolution(1280, 720);
    Time::SetFixedDeltaTime(0.02f);
    Engine engine;
    SceneManager::Get().SetBuildList({sceneFile});
    size_t pendingAtAlert = 0;
    engine.GetSystem<AlertDialog>().SetPresenter(std::make_unique<RecordingPresenter>(&pendingAtAlert));

    // A floor to walk and land on, an agent crossing it, a ball dropping onto it.
    GameObject* floor = GameObject::Create("floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height the agent starts
    // at.
    floor->transform.SetPosition({0, -0.5f, 0});
    auto* floorShape = floor->AddComponent<BoxCollider>();
    floorShape->size = {20, 1, 20};
    floorShape->Refresh();
    floor->AddComponent<NavWalkable>();
    GameObject* agentObject = GameObject::Create("agent");
    agentObject->transform.SetPosition({-5, 0, -5});
    NavAgent* agent = agentObject->AddComponent<NavAgent>();
    GameObject* ball = GameObject::Create("ball");
    ball->transform.SetPosition({0, 1, 5});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Animator>()->SetController(test::MakeController(kEveryFrameEvent));
    // The probe sits on the ball because the contact and the animation event go to the object that
    // has the collider, body and animator.
    FrameProbe* main = ball->AddComponent<FrameProbe>();
    main->role = "main";
    // A camera rig following a virtual camera that moves every frame.
    GameObject* cameraObject = GameObject::Create("camera");
    cameraObject->AddComponent<Camera>();
    // A cut puts the camera on the virtual camera's position at once; partway through a blend, the
    // exact comparison in Watch would not match.
    cameraObject->AddComponent<CameraBrain>()->defaultBlend.style = CameraBrain::Blend::Style::Cut;
    GameObject* virtualCamera = GameObject::Create("virtual camera");
    virtualCamera->AddComponent<VirtualCamera>();
    // A control under the first touch.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* control = GameObject::Create("control", canvas);
    control->AddComponent<RectTransform>()->sizeDelta = {100, 100};
    control->AddComponent<Image>();
    control->AddComponent<PointerEvents>()->onPointerDown.AddListener([] { watch.Record("input"); });

    watch.agent = Handle<GameObject>(agentObject);
    watch.camera = Handle<GameObject>(cameraObject);
    watch.virtualCamera = Handle<GameObject>(virtualCamera);
    float cameraX = 0;
    auto moveCamera = [&] {
        virtualCamera->transform.SetPosition({++cameraX, 2, -10});
        watch.cameraMoved = false;
    };

    // Frames run until the ball lands while the agent walks; every one keeps the order.
    constexpr float kFrame = 0.04f;  // two fixed steps a frame
    main->onUpdate = moveCamera;
    order.NewRound();
    engine.Step(kFrame);
    // In an ordinary frame no probe records after the camera has moved, so without this look the
    // step would slip into the next round, ahead of its fixed updates.
    watch.Look();
    // The busy frame needs the agent still on its way. It has 10 units to cover, and at most 30
    // frames of 0.04 s, 1.2 s in all, go by before that frame.
    ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
    bool landed = false;
    for (int frame = 0; frame < 30 && !landed; ++frame) {
        order.NewRound();
        engine.Step(kFrame);
        watch.Look();  // the camera's move of this frame
        landed = ball->transform.Position().y < 0.6f;
        const auto& seen = order.Seen();
        landed = landed && std::find(seen.begin(), seen.end(), "physics.contact") != seen.end();
    }
    ASSERT_TRUE(landed) << "the ball never touched the floor; it is at " << ball->transform.Position().y;

    // One busy frame: a touch, a component's first frame, a routine, a delayed call, a
    // destruction, a scene load, an interface pass, an alert and a scripted drag.
    FrameProbe* starter = GameObject::Create("starter")->AddComponent<FrameProbe>();
    starter->role = "starter";
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<FrameProbe>()->role = "doomed";
    // Runs up to its wait at once, and so resumes within the busy frame.
    main->StartRoutine(main->ResumeNextFrame(), "resume");
    std::string error;
    // (640, 360) is the middle of the 1280x720 screen; the 100x100 control has to lie there for
    // the touch to record "input".
    ASSERT_TRUE(ScenarioInput::Touch(test::Json(R"({"position": [640, 360]})"), error)) << error;
    ASSERT_TRUE(ScenarioInput::Drag(test::Json(R"({"to": [700, 360], "frames": 3})"), error)) << error;
    // Everything is asked for from Update so that its phase is still to come in the same frame:
    // the 0.001 s delay is over by the tween phase, and the destruction and the scene load are
    // carried out after Update returns.
    main->onUpdate = [&] {
        moveCamera();
        Tween::DelayedCall(0.001f, [] { watch.Record("tween"); });
        // The doomed probe's OnDestroy is the first callback after the camera phase, so its Look
        // also records the camera step, before the scene load takes the camera away.
        Object::Destroy(doomed);
        AlertDialog::Show("Network", "no connection");
        EXPECT_TRUE(SceneManager::Get().LoadScene(0));
    };
    order.NewRound();
    engine.Step(kFrame);
    watch.Look();
    // The scripted drag has no callback of its own. More queued events now than when the alert was
    // shown mean that it added its input after the alert.
    if (InputSystem::Get().PendingEvents() > pendingAtAlert) protocol->Record("scenario.drag");

    std::vector<std::string> busy;
    // Events read as round, colon, step. The last event gives the current round, and the colon
    // stays in the comparison below so that round 3 does not match events of round 31.
    const std::string round = order.Events().back().substr(0, order.Events().back().find(':'));
    for (const std::string& e : order.Events())
        if (e.rfind(round + ":", 0) == 0) busy.push_back(e.substr(round.size() + 1));
    for (const std::string& step : order.StepNames()) {
        if (step == "physics.contact") continue;  // a contact is an event of its own step, seen earlier
        EXPECT_NE(std::find(busy.begin(), busy.end(), step), busy.end()) << "the busy frame had no " << step;
    }
    EXPECT_NE(std::find(order.Seen().begin(), order.Seen().end(), "physics.contact"), order.Seen().end());
    // The protocol is a local of this test, so the global must not keep pointing at it. The engine
    // is destroyed after this, and the probes it still holds record nothing in OnDestroy, as none
    // of them is "doomed".
    protocol = nullptr;
    watch = {};
}

}  // namespace
