#pragma once
// The heads-up display as the record sees it from below: the hearts a loaded record or a start lights,
// the heal offer, the tutorial's prompts, the fade a start ends, the zoom slider and the good badge.
// The HUD implements it; the record reaches the HUD only through it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/SceneInstance.h"

#include <vector>

namespace engine {
class Image;
}  // namespace engine

namespace game {

class ProgressHud : public engine::Component {
public:
    /// The place of the HUD in the scene (UIManager::instance writes it), and the HUD or null.
    static inline ScenePlace<ProgressHud> place;
    static ProgressHud* Current() { return place.Get(); }

    /// The hearts in their row: the lit ones are the player's health.
    virtual const std::vector<engine::Handle<engine::GameObject>>& Hearts() const = 0;
    virtual const engine::Handle<engine::GameObject>& HealAd() const = 0;
    virtual const engine::Handle<engine::GameObject>& ShootEnemy() const = 0;
    virtual const engine::Handle<engine::GameObject>& DodgeABullet() const = 0;
    /// The black image a start fades out.
    virtual const engine::Handle<engine::Image>& FadeCanvas() const = 0;

    virtual void ShowGoodText() = 0;
    virtual void ChangeZoomSlider(float value) = 0;
};

}  // namespace game
