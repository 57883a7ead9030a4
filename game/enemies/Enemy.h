#pragma once
// What every kind of enemy answers to: the player's bullets in its hit zones, a bazooka blast on
// its own object, and whether it still lives. Shots and blasts reach an enemy only through this.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace game {

class Enemy : public engine::Component {
public:
    /// A player bullet in a body zone; `pos` is the world hit point.
    virtual void BodyDamaga(glm::vec3 pos) = 0;
    /// A player bullet in a head zone; `pos` is the world hit point. The shot calls it only while
    /// the enemy is alive.
    virtual void HeadShotDamaga(glm::vec3 pos) = 0;
    /// A bazooka blast volume touched the enemy's own object; each kind takes its own damage.
    virtual void ExplosionDamage() = 0;
    /// False once the enemy has died: a head shot then passes it by.
    virtual bool IsAlive() const = 0;
};

}  // namespace game
