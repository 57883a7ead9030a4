#pragma once
// The kill tally of the current firing position: enemies down, head shots, the remaining-enemy
// counter, and the hand-over to the player's advance once the group is cleared.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/SceneInstance.h"
#include "game/Signal.h"

#include <string>

namespace game {

class GameManager : public engine::Component {
public:
    static inline SceneInstance<GameManager> instance{"GameManager"};

    /// The kill that completes the current group: the player moves on.
    static inline Signal<> groupCleared;
    /// Asks the size of the enemy group of a stage; the one who holds the groups sets it (it stays 0
    /// when there is none).
    static inline Signal<int, int&> groupSizeAsked;

    int killCount = 0;
    int headShotCount = 0;
    engine::Handle<engine::Text> remainEnemy;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Counts one enemy of the current group as down; the kill that completes the group starts the
    /// advance, and kills reported after it (until the next fight's reset) count nothing.
    void KillEnemy();
    void RefreshEnemyCount();
    /// A new fight: no kills, no head shots, a group not yet cleared.
    void ResetTally();

    /// "ENEMY  <left> / <all>" for a group of `groupSize` with `kills` down.
    static std::string CounterText(int groupSize, int kills);
    /// The number of enemies of the current stage's group (0 when there is none).
    static int GroupSize();
    /// The number of enemies of the group of `stage` (0 when there is none).
    static int GroupSize(int stage);

    static void Fields(engine::FieldTable<GameManager>& t);

private:
    /// The current group is down and the advance has begun.
    bool groupCleared_ = false;
};

}  // namespace game
