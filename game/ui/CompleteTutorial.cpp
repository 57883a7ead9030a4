/*
 * Offers a Complete call that changes nothing when invoked.
 */
#include "game/ui/CompleteTutorial.h"

namespace game {

void CompleteTutorial::Complete() {}

}  // namespace game
