#include "game/enemies/EnemyMove.h"

#include "engine/tween/Tween.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/CommonEnemy.h"
#include "game/progression/GameManager.h"

namespace game {

void EnemyMove::OnEnable() {
    // The wait is not cancelled on deactivation: it is aimed at this component, not at the object
    // whose tweens deactivation kills.
    engine::Handle<EnemyMove> self(this);
    engine::Tween::DelayedCall(startDelay, [self] {
        EnemyMove* move = self.Get();
        if (!move) return;
        if (CharacterAni* ani = move->GetComponent<CharacterAni>()) ani->Run();
        engine::Tween::LocalMove(move->transform(), move->targetPosition, move->duration).OnComplete([self] {
            if (!self) return;
            if (CommonEnemy* enemy = self->GetComponent<CommonEnemy>()) {
                // The enemy's reset puts it back at its place: after an entrance that is where the
                // entrance ended, not where the object stood before it came in.
                enemy->originPos = self->transform().LocalPosition();
                enemy->SetEnabled(true);
            }
        });
    }).SetTarget(this);
}

void EnemyMove::OnDisable() {
    engine::Tween::Kill(&gameObject());
    if (addKillCountWithDisable)
        if (GameManager* manager = GameManager::instance.Get()) manager->KillEnemy();
}

}  // namespace game
