#include "engine/EngineTypes.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/Visibles.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/FragmentLifetime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RangeSensor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Billboard.h"
#include "engine/render/Decal.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Advertising.h"
#include "engine/services/AlertDialog.h"
#include "engine/services/Analytics.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/AdCardView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ObjectActivation.h"
#include "engine/ui/ScenarioInput.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"

namespace engine {

void RegisterEngineTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    // The systems, in the order engine/core/Engine.h documents, with the phases each runs in.
    // Inside a phase they run in this order: SceneManager comes before EventSystem so that the
    // interface pass at the end of the frame sees a scene loaded in that frame, and EventSystem
    // after InputSystem so that its pointer events read this frame's input.
    using P = FramePhase;
    Engine::AddSystem<InputSystem>({P::Input});               // this frame's input
    Engine::AddSystem<SceneManager>({P::EndOfFrame});         // scene loads
    Engine::AddSystem<EventSystem>({P::Input, P::EndOfFrame});  // pointer events; interface pass
    Engine::AddSystem<HttpClient>({P::Input});                // finished transfers
    Engine::AddSystem<Advertising>({P::Input});               // the ad on show
    Engine::AddSystem<PhysicsWorld>({P::FixedStep});          // simulation, contacts
    Engine::AddSystem<NavMesh>({P::FixedStep});               // agents
    Engine::AddSystem<TweenSystem>({P::Tweens});              // tweens and delayed calls
    Engine::AddSystem<AnimationSystem>({P::Animation});       // controllers and their events
    Engine::AddSystem<CameraSystem>({P::Camera});             // the camera rig
    Engine::AddSystem<AdCardView>({P::EndOfFrame});           // the local ad's card
    Engine::AddSystem<AlertDialog>({P::EndOfFrame});          // alerts
    Engine::AddSystem<ScenarioInput>({P::EndOfFrame});        // scripted drags
    Engine::AddSystem<AudioSystem>({P::Render});              // virtual audio output
    Engine::AddSystem<SaveStore>();
    Engine::AddSystem<Visibles>();                            // what the renderer draws
    Engine::AddSystem<Analytics>();
    // A background load has the navigation mesh built from its staged scene before activation.
    SceneManager::AddScenePreparer<NavMesh>();

    TypeRegistry::Register<Animator>("Animator");

    TypeRegistry::Register<AudioMixer>("AudioMixer");
    TypeRegistry::Register<AudioMixerGroup>("AudioMixerGroup");
    TypeRegistry::Register<AudioSource>("AudioSource");

    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<CameraBrain>("CameraBrain");
    TypeRegistry::Register<ImpulseSource>("ImpulseSource");
    TypeRegistry::Register<VirtualCamera>("VirtualCamera");
    TypeRegistry::Register<ThirdPersonFollow>("ThirdPersonFollow");

    TypeRegistry::Register<MeshFilter>("MeshFilter");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");

    TypeRegistry::Register<DestinationSetter>("DestinationSetter");
    TypeRegistry::Register<NavAgent>("NavAgent");
    TypeRegistry::Register<NavWalkable>("NavWalkable");

    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<ConvexHullCollider>("ConvexHullCollider");
    TypeRegistry::Register<FragmentLifetime>("FragmentLifetime");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<RangeSensor>("RangeSensor");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<SphereCollider>("SphereCollider");

    TypeRegistry::Register<Billboard>("Billboard");
    TypeRegistry::Register<Decal>("Decal");
    TypeRegistry::Register<Light>("Light");

    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<PointerEvents>("PointerEvents");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<InputField>("InputField");
    TypeRegistry::Register<Outline>("Outline");
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<ScrollView>("ScrollView");
    TypeRegistry::Register<ObjectActivation>("ObjectActivation");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<ToggleSwitch>("ToggleSwitch");
    Canvas::UseCamerasForPointer();
}

}  // namespace engine
