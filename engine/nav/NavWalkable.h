#pragma once
// Marks scenery for the navigation mesh: its mesh (or box volume) is ground agents walk on
// (slopes permitting), or with `walkable` off, an obstacle they go round.

#include "engine/core/Component.h"

namespace engine {

class NavWalkable : public Component {
public:
    bool walkable = true;

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(FieldTable<NavWalkable>& t) { t.Add("walkable", &NavWalkable::walkable); }

private:
    friend class NavMesh;
    ListSlot meshSlot_;
};

}  // namespace engine
