/*
 * Forwards to the record while its flag is unset, so repeats save nothing again.
 */
#include "game/progression/CompleteTutorial.h"

#include "game/progression/SaveManager.h"

namespace game {

void CompleteTutorial::Complete() {
    SaveManager* save = SaveManager::instance.Get();
    if (save && !save->completeTutorial) save->CompleteTutorial();
}

}  // namespace game
