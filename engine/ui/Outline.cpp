#include "engine/ui/Outline.h"

namespace engine {

FL_REGISTER_COMPONENT(Outline, "Outline");

}  // namespace engine
