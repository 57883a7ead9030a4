/*
 * Awake replaces any preset text with its own object's Text.
 */
#include "game/ui/FlickeringTextMeshPro.h"

namespace game {

void FlickeringTextMeshPro::Awake() { textMesh = engine::Handle<engine::Text>(GetComponent<engine::Text>()); }

}  // namespace game
