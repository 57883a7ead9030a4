/*
 * Awake replaces any preset image with its own object's Image.
 */
#include "game/ui/FlickeringImage.h"

namespace game {

void FlickeringImage::Awake() { image = engine::Handle<engine::Image>(GetComponent<engine::Image>()); }

}  // namespace game
