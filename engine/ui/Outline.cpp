#include "engine/ui/Outline.h"

namespace engine {

}  // namespace engine
