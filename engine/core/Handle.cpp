#include "engine/core/Handle.h"

namespace engine {

uint32_t HandleRegistry::NextGeneration() {
    static uint32_t last = 0;
    if (++last == 0) last = 1;  // 0 never matches a handed-out id
    return last;
}

HandlePool& HandleRegistry::Defaults() {
    static HandlePool defaults(&NextGeneration);
    return defaults;
}

}  // namespace engine
