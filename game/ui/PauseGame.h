#pragma once
// Pauses the game while its object is shown: on a menu (the quit panel, the settings panel), so
// that every clock stands still behind it and the game goes on where it was once it is closed,
// with the time scale the game had (slow motion, a hint's stop). See engine::Engine::Pause.

#include "engine/core/Component.h"

namespace game {

class PauseGame : public engine::Component {
public:
    static void Fields(engine::FieldTable<PauseGame>&) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace game
