#include "game/combat/BazookaExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/GetMagazine.h"
#include "game/enemies/Enemy.h"

namespace game {

void BazookaExplosion::OnTriggerEnter(engine::Collider& other) {
    // The entering volume's own object decides; hit zones on child objects carry no enemy and are
    // passed over, and melee enemies are not touched.
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy") || o.CompareTag("Boss")) {
        if (Enemy* enemy = o.GetComponent<Enemy>()) enemy->ExplosionDamage();
    } else if (o.CompareTag("Explodable")) {
        GetMagazine::Shatter(o);
    }
}

}  // namespace game
