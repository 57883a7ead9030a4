#pragma once
// The player's character as the record sees it from below: the weapons the ammunition table is
// indexed by, the cameras a start switches, the stages' zooms, the covers a city shows, the enemy
// groups and the final clear. The character implements it (through Shooter); the record reaches the
// character only through it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/SceneInstance.h"

#include <cstddef>
#include <vector>

namespace engine {
class ThirdPersonFollow;
class VirtualCamera;
}  // namespace engine

namespace game {

class ProgressPlayer : public engine::Component {
public:
    enum class Weapon { HandGun = 0, ShotGun = 1, M4 = 2, Uzi = 3, Bazooka = 4 };
    static constexpr int kWeaponCount = 5;

    /// The place of the player in the scene (Player::instance writes it), and the player or null.
    static inline ScenePlace<ProgressPlayer> place;
    static ProgressPlayer* Current() { return place.Get(); }

    /// The view over the shoulder that the title shows.
    virtual const engine::Handle<engine::GameObject>& ShoulderCam() const = 0;
    /// The stage cameras and the stages' zoom values, by stage; null when the player has no stage data.
    virtual const std::vector<engine::Handle<engine::GameObject>>* StageCams() const = 0;
    virtual const std::vector<int>* ZoomValues() const = 0;
    /// The aiming camera and its follow; null where there is none.
    virtual engine::VirtualCamera* AimCam() const = 0;
    virtual engine::ThirdPersonFollow* AimTransposer() const = 0;
    /// Stands the player at the record's stage and shows its group and title.
    virtual void SetPlayerPosition() = 0;

    /// The covers, one per stage; an empty entry is null.
    virtual size_t CoverCount() const = 0;
    virtual engine::GameObject* CoverObject(size_t stage) const = 0;
    /// The object holding the stages' enemy groups (null when there is none), and showing only the
    /// group of `stage` among them.
    virtual engine::GameObject* EnemyGroups() const = 0;
    virtual void ShowOnlyGroup(int stage) = 0;
    /// The final clear panel.
    virtual const engine::Handle<engine::GameObject>& FinalClear() const = 0;
};

}  // namespace game
