#pragma once
// A blocky figure of the 17 body parts of engine/anim/Pose.h, built as child objects of its own
// object (Hips under it, every other part under its parent part), each with a MeshFilter and a
// MeshRenderer painted from the palette of its kind. It may hold a weapon in the right hand.
//
// Every frame the parts take the animator's pose in the animation phase, right after the
// animators advance (CharacterPoseSystem runs after AnimationSystem), so the frame that is drawn
// shows the pose of that same frame.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"
#include "engine/core/Preload.h"
#include "engine/anim/Pose.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class CharacterModel : public engine::Component, public engine::Preloadable {
public:
    enum class Kind { Player, ShootingEnemy, MeleeEnemy, Boss };

    /// "player", "shooter", "melee" or "boss": the colours, and the boss is bigger.
    std::string palette = "player";
    /// A weapon mesh for the right hand: "hand_gun", "shotgun", "m4", "uzi", "bazooka", "blade", or empty.
    std::string weapon;
    /// The animator whose pose the figure shows; empty: the one on this object.
    engine::Handle<engine::Animator> animator;

    static void Fields(engine::FieldTable<CharacterModel>& t) {
        t.Add("palette", &CharacterModel::palette).Add("weapon", &CharacterModel::weapon).Add("animator", &CharacterModel::animator);
    }

    /// Builds the figure ahead of a background load's activation, so that the frame a group of
    /// enemies first appears in makes none of their parts; Awake builds it otherwise.
    void Preload() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Kind GetKind() const { return kind_; }
    /// The size of the figure against the 1.8 m bind pose.
    float Size() const;
    /// The object of a part; null before the figure is built or after the part was destroyed.
    engine::GameObject* Part(engine::BodyPart part) const;
    /// Sets the parts' local rotations (and the hips' offset) from the animator's current pose.
    void ApplyPose();

private:
    friend class CharacterPoseSystem;
    void Prepare();
    void Build();
    bool prepared_ = false;
    std::array<engine::Handle<engine::GameObject>, engine::kBodyPartCount> parts_;
    Kind kind_ = Kind::Player;
    engine::ListSlot systemSlot_;
};

/// Applies every enabled figure's pose in the animation phase; listed after AnimationSystem.
class CharacterPoseSystem final : public engine::EngineSystem {
public:
    void OnPhase(engine::FramePhase phase, float dt) override;
    void Add(CharacterModel& model);
    void Remove(CharacterModel& model);

private:
    engine::ComponentList<CharacterModel> models_;
};

}  // namespace game
