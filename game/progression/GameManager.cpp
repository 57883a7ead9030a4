/*
 * Counts kills against a group size that a groupSizeAsked listener supplies for the record's
 * stage. KillEnemy raises groupCleared once, then ignores kills until ResetTally, which leaves the
 * counter text stale until RefreshEnemyCount runs.
 */
#include "game/progression/GameManager.h"

#include "game/progression/SaveManager.h"

namespace game {

void GameManager::Awake() {
    instance.Claim(this, Rival::RemovesItsObject);
}

void GameManager::Start() { ResetTally(); }

void GameManager::ResetTally() {
    killCount = 0;
    headShotCount = 0;
    groupCleared_ = false;
}

void GameManager::OnDestroy() {
    instance.Release(this);
}

void GameManager::KillEnemy() {
    // One enemy reported twice, or a mover switched off with its cleared group, would otherwise
    // start the advance again.
    if (groupCleared_) return;
    killCount += 1;
    RefreshEnemyCount();
    // With no record or no listener the size is 0, so the first kill already clears the group.
    if (killCount < GroupSize()) return;
    // Set before raising, so a listener that reports another kill cannot raise the signal twice.
    groupCleared_ = true;
    groupCleared.Raise();
}

void GameManager::RefreshEnemyCount() {
    if (remainEnemy) remainEnemy->SetText(CounterText(GroupSize(), killCount));
}

// A group of 5 with 2 down reads "ENEMY  3 / 5".
std::string GameManager::CounterText(int groupSize, int kills) {
    return "ENEMY  " + std::to_string(groupSize - kills) + " / " + std::to_string(groupSize);
}

int GameManager::GroupSize() {
    const SaveManager* save = SaveManager::instance.Get();
    return save ? GroupSize(save->stage) : 0;
}

int GameManager::GroupSize(int stage) {
    int size = 0;
    groupSizeAsked.Raise(stage, size);
    return size;
}

void GameManager::Fields(engine::FieldTable<GameManager>& t) {
    t.Add("killCount", &GameManager::killCount)
        .Add("headShotCount", &GameManager::headShotCount)
        .Add("remainEnemy", &GameManager::remainEnemy)
        .Method("KillEnemy", &GameManager::KillEnemy)
        .Method("RefreshEnemyCount", &GameManager::RefreshEnemyCount);
}

}  // namespace game
