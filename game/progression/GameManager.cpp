#include "game/progression/GameManager.h"

namespace game {

void GameManager::Awake() {}
void GameManager::Start() {}
void GameManager::OnDestroy() {}
void GameManager::KillEnemy() {}
void GameManager::RefreshEnemyCount() {}
std::string GameManager::CounterText(int, int) { return {}; }
int GameManager::GroupSize() { return 0; }

void GameManager::Fields(engine::FieldTable<GameManager>& t) {
    t.Add("killCount", &GameManager::killCount)
        .Add("headShotCount", &GameManager::headShotCount)
        .Add("remainEnemy", &GameManager::remainEnemy)
        .Method("KillEnemy", &GameManager::KillEnemy)
        .Method("RefreshEnemyCount", &GameManager::RefreshEnemyCount);
}

}  // namespace game
