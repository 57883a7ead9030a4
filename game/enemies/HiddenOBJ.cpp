/*
 * Gathers the colliders under a cover object each time it is enabled and switches them as one
 * group, so that its callers need not know how many volumes a cover has.
 */
#include "game/enemies/HiddenOBJ.h"

#include "engine/physics/Collider.h"

namespace game {

void HiddenOBJ::OnEnable() {
    std::vector<engine::Collider*> found;
    gameObject().GetComponentsInChildren(found);  // enabled or not, on active objects only
    // Emptied first, so that enabling twice does not list a collider twice.
    colliders.clear();
    for (engine::Collider* c : found) colliders.emplace_back(c);
}

void HiddenOBJ::ColliderOn() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
}

void HiddenOBJ::ColliderOff() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
}

void HiddenOBJ::Fields(engine::FieldTable<HiddenOBJ>& t) {
    t.Add("colliders", &HiddenOBJ::colliders).Method("ColliderOn", &HiddenOBJ::ColliderOn).Method("ColliderOff", &HiddenOBJ::ColliderOff);
}

}  // namespace game
