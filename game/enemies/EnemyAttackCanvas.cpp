/*
 * Each activation points the canvas at the player's current main camera, then consults the save to
 * decide whether the target-icon hint is due. Only the first activation on a save stops time and
 * raises the signal.
 */
#include "game/enemies/EnemyAttackCanvas.h"

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/combat/Shooter.h"
#include "game/progression/SaveManager.h"

namespace game {

void EnemyAttackCanvas::Awake() { tempCanvas = engine::Handle(GetComponent<engine::Canvas>()); }

void EnemyAttackCanvas::OnEnable() {
    if (engine::Canvas* canvas = tempCanvas.Get()) {
        const Shooter* player = Shooter::Current();
        engine::Camera* cam = player ? player->MainCamera() : nullptr;
        canvas->worldCamera = engine::Handle<engine::GameObject>(cam ? &cam->gameObject() : nullptr);
    }
    SaveManager* save = SaveManager::instance.Get();
    // A missing save counts as already shown, so time is not stopped when the hint could not be
    // recorded.
    if (!save || save->showEnemyTargetIcon) {
        if (engine::GameObject* arrow = tempArrow.Get()) arrow->SetActive(false);
        return;
    }
    // The first warning ever: the game stands still on the target-icon hint until its close
    // control (bound in the scene) resumes time.
    if (engine::GameObject* arrow = tempArrow.Get()) arrow->SetActive(true);
    engine::Time::SetTimeScale(0);
    // Set before the signal and the save, so listeners see it and the stored record includes it.
    save->showEnemyTargetIcon = true;
    firstWarningShown.Raise();
    save->Save();
}

void EnemyAttackCanvas::Fields(engine::FieldTable<EnemyAttackCanvas>& t) {
    t.Add("tempCanvas", &EnemyAttackCanvas::tempCanvas).Add("tempArrow", &EnemyAttackCanvas::tempArrow);
}

}  // namespace game
