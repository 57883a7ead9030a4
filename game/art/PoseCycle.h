#pragma once
// Shows a character's poses one after another, for the gallery: every `interval` game seconds it
// sets the animator's parameters for the next pose of the list (idle, aim, shoot, reload, flinch,
// run, crouch, defend, melee strike, death), from a neutral setting each time.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

#include <string_view>

namespace game {

class PoseCycle : public engine::Component {
public:
    static constexpr int kPoseCount = 10;

    /// Seconds each pose is held.
    float interval = 2;
    /// The pose shown first, then the current one (0 … kPoseCount - 1).
    int pose = 0;
    /// The animator's weapon number while armed (CharacterAni::WeaponType: 1 hand gun, 5 rifle, 7 sub-machine gun…).
    int weaponType = 1;
    /// Empty: the animator on this object.
    engine::Handle<engine::Animator> animator;

    static void Fields(engine::FieldTable<PoseCycle>& t) {
        t.Add("interval", &PoseCycle::interval).Add("pose", &PoseCycle::pose).Add("weaponType", &PoseCycle::weaponType)
            .Add("animator", &PoseCycle::animator);
    }

    /// "idle", "aim", "shoot", … for a pose number; "" out of range.
    static std::string_view PoseName(int pose);

    void Start() override;
    void Update() override;

private:
    void Show(int pose);
    float held_ = 0;
};

}  // namespace game
