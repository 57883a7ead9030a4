#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/FragmentLifetime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RangeSensor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"

namespace engine {

void RegisterEngineTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;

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

    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<PointerEvents>("PointerEvents");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<InputField>("InputField");
    TypeRegistry::Register<Outline>("Outline");
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<ScrollView>("ScrollView");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<ToggleSwitch>("ToggleSwitch");
    Canvas::UseCamerasForPointer();
}

}  // namespace engine
