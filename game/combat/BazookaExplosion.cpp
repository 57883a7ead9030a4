#include "game/combat/BazookaExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/GetMagazine.h"
#include "game/enemies/Boss.h"
#include "game/enemies/CommonEnemy.h"

namespace game {

void BazookaExplosion::OnTriggerEnter(engine::Collider& other) {
    // The entering volume's own object decides, by its tag and the kind of enemy on it: hit zones
    // on child objects carry no enemy and are passed over, an enemy under another kind's tag is
    // left alone, and so are melee enemies.
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("Enemy")) {
        if (CommonEnemy* enemy = o.GetComponent<CommonEnemy>()) enemy->ExplosionDamage();
    } else if (o.CompareTag("Boss")) {
        if (Boss* boss = o.GetComponent<Boss>()) boss->ExplosionDamage();  // the boss takes its kBlastDamage
    } else if (o.CompareTag("Explodable")) {
        GetMagazine::Shatter(o);
    }
}

}  // namespace game
