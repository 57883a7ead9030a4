#pragma once
// Fits a hit zone to every part of the figure on its object (CharacterModel, listed before this
// component): a trigger box round the part's mesh, carried by the part so that it follows the pose,
// tagged as the enemy, marked by a DamageCheck that names it (the head and the neck take head
// shots, every other part body hits) and on the layer "HitZone", which rays meet and nothing
// touches. A part that already holds a zone (a child with a DamageCheck) has that one fitted rather
// than a second made. A shooting or melee enemy's zones join its `colliders`, so that it switches them on
// and off with its other volumes.

#include "engine/core/Component.h"

namespace game {

class HitZones : public engine::Component {
public:
    /// Room round each part, metres: a shot grazing the figure's edge still lands.
    float margin = 0.01f;

    static void Fields(engine::FieldTable<HitZones>& t) { t.Add("margin", &HitZones::margin); }

    void Awake() override;
};

}  // namespace game
