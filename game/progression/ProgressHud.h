#pragma once
// The heads-up display as the record sees it from below: the hearts a loaded record or a start lights,
// the heal offer, the tutorial's prompts, the fade a start ends, the zoom slider and the good badge.
// The HUD implements it; the record reaches the HUD only through it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class Image;
}  // namespace engine

namespace game {

class ProgressHud : public engine::Component {
public:
    /// The HUD in the scene, or null when there is none.
    static ProgressHud* Current();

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
