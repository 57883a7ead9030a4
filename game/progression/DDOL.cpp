/*
 * Marks its object as persistent on waking, so loading another scene leaves it in place.
 */
#include "game/progression/DDOL.h"

namespace game {

void DDOL::Awake() { engine::GameObject::DontDestroyOnLoad(&gameObject()); }

}  // namespace game
