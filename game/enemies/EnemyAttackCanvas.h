#pragma once
// The warning over an enemy's head that its next shot is aimed; the first one ever shown pauses
// the game for the target-icon hint.

#include "engine/core/Component.h"
#include "game/Signal.h"

namespace engine {
class Canvas;
}  // namespace engine

namespace game {

class EnemyAttackCanvas : public engine::Component {
public:
    engine::Handle<engine::Canvas> tempCanvas;
    engine::Handle<engine::GameObject> tempArrow;

    /// The first warning ever is up and time stands still: the HUD opens the target-icon hint.
    static inline Signal<> firstWarningShown;

    void Awake() override;
    void OnEnable() override;

    static void Fields(engine::FieldTable<EnemyAttackCanvas>& t);
};

}  // namespace game
