#include "game/enemies/EnemyMove.h"

#include "engine/tween/Tween.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/CommonEnemy.h"
#include "game/progression/GameManager.h"

namespace game {

void EnemyMove::OnEnable() {
    entrance_.Kill();
    engine::Handle<EnemyMove> self(this);
    entrance_ = engine::Tween::DelayedCall(startDelay, [self] {
        EnemyMove* move = self.Get();
        if (!move) return;
        if (CharacterAni* ani = move->GetComponent<CharacterAni>()) ani->Run();
        move->entrance_ = engine::Tween::LocalMove(move->transform(), move->targetPosition, move->duration).OnComplete([self] {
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
    // A switched-off mover plays no part of its entrance: neither the wait nor the move goes on.
    entrance_.Kill();
    engine::Tween::Kill(&gameObject());
    if (addKillCountWithDisable)
        if (GameManager* manager = GameManager::instance.Get()) manager->KillEnemy();
}

}  // namespace game
