/*
 * Goes once over the body parts of a built figure and gives each part that has a mesh a trigger
 * box that shots can hit. Each box becomes a child of its bone, is tied to the enemy component
 * found on this object, and is added to that enemy's collider list. The tag and the DamageCheck or
 * BossDamageCheck set here are what the player's shot later reads to decide whom it hit and where,
 * so the figure must exist before Awake runs.
 */
#include "game/enemies/HitZones.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/GameLayers.h"
#include "game/art/CharacterModel.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/MeleeEnemy.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

using engine::BodyPart;
using engine::GameObject;

bool TakesHeadShots(BodyPart part) { return part == BodyPart::Head || part == BodyPart::Neck; }

/// The zone already on the part, if any: a child with a DamageCheck.
GameObject* ZoneOn(const GameObject& part) {
    for (int i = 0; i < part.ChildCount(); ++i)
        if (GameObject* child = part.GetChild(i); child->GetComponent<DamageCheck>() || child->GetComponent<BossDamageCheck>())
            return child;
    return nullptr;
}

}  // namespace

void HitZones::Awake() {
    const CharacterModel* model = GetComponent<CharacterModel>();
    // The hips stand for the whole figure: without them nothing is fitted and only a warning is
    // left.
    if (!model || !model->Part(BodyPart::Hips)) {
        engine::Log::Warning("enemies", "HitZones on " + gameObject().Path() + " finds no figure built before it");
        return;
    }
    // The zones only stand in the shots' way: no contact with anything (scenery, each other, the
    // enemy's own body) is worked out for them.
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        if (!engine::Physics::GetIgnoreLayerCollision(int(GameLayer::HitZone), layer))
            engine::Physics::IgnoreLayerCollision(int(GameLayer::HitZone), layer);
    // The first kind found wins, in the order shooting, melee, boss, so at most one of the three
    // pointers is set.
    CommonEnemy* enemy = GetComponent<CommonEnemy>();
    MeleeEnemy* melee = enemy ? nullptr : GetComponent<MeleeEnemy>();
    Boss* boss = enemy || melee ? nullptr : GetComponent<Boss>();
    for (int i = 0; i < engine::kBodyPartCount; ++i) {
        const BodyPart part = BodyPart(i);
        GameObject* bone = model->Part(part);
        const auto* filter = bone ? bone->GetComponent<engine::MeshFilter>() : nullptr;
        // A part without a mesh has no bounds to fit, so it gets no zone.
        if (!filter || !filter->GetMesh()) continue;
        const engine::Bounds bounds = filter->GetMesh()->GetBounds();
        // The x scale stands for all three axes, and the floor keeps the division by it below
        // finite.
        const float scale = std::max(bone->transform.LossyScale().x, 1e-4f);

        GameObject* zone = ZoneOn(*bone);
        if (!zone) {
            zone = GameObject::Create(std::string(engine::BodyPartName(part)) + "Zone", bone);
            if (boss) {
                zone->AddComponent<BossDamageCheck>([&](BossDamageCheck& d) {
                    d.bodyPart = TakesHeadShots(part) ? BossDamageCheck::BodyPart::Head : BossDamageCheck::BodyPart::Body;
                    d.boss = engine::Handle<Enemy>(boss);
                });
            } else {
                zone->AddComponent<DamageCheck>([&](DamageCheck& d) {
                    d.bodyPart = TakesHeadShots(part) ? DamageCheck::BodyPart::Head : DamageCheck::BodyPart::Body;
                    d.commonEnemy = engine::Handle(enemy);
                    d.meleeEnemy = engine::Handle(melee);
                });
            }
        }
        zone->tag = gameObject().tag;
        zone->layer = int(GameLayer::HitZone);
        zone->transform.SetLocalPosition(glm::vec3(0));
        zone->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
        zone->transform.SetLocalScale(glm::vec3(1));
        auto fit = [&](engine::BoxCollider& box) {
            box.isTrigger = true;
            box.center = bounds.Center();
            // The size is in the bone's own units, so the margin is divided by its scale: 0.01 m
            // at scale 0.5 adds 0.04 units, which is 0.02 m in the world, 0.01 on each side.
            box.size = bounds.Size() + glm::vec3(2 * margin / scale);
        };
        auto* box = zone->GetComponent<engine::BoxCollider>();
        if (box) fit(*box);
        else box = zone->AddComponent<engine::BoxCollider>(fit);
        auto* volumes = enemy ? &enemy->colliders : boss ? &boss->colliders : melee ? &melee->colliders : nullptr;
        // A box that the enemy already lists, such as one on a zone that was there before, is not
        // added again.
        if (volumes && std::none_of(volumes->begin(), volumes->end(), [&](const auto& c) { return c.Get() == box; }))
            volumes->emplace_back(box);
    }
}

}  // namespace game
