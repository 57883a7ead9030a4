#include "game/combat/BazookaExplosion.h"

#include "engine/core/ComponentCalls.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/GetMagazine.h"
#include "game/enemies/CommonEnemy.h"

namespace game {

namespace {
constexpr int kBossDamage = 300;
}

void BazookaExplosion::OnTriggerEnter(engine::Collider& other) {
    // The entering volume's own object decides; hit zones on child objects carry no enemy and are
    // passed over, and melee enemies are not touched.
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) {
        if (CommonEnemy* enemy = o.GetComponent<CommonEnemy>()) enemy->ExplosionDamage();
    } else if (o.CompareTag("Boss")) {
        engine::CallOperation(o, "Boss", "Damage", engine::Value(kBossDamage));
    } else if (o.CompareTag("Explodable")) {
        GetMagazine::Shatter(o);
    }
}

}  // namespace game
