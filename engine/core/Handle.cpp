#include "engine/core/Handle.h"

#include <cassert>

namespace engine {

std::vector<HandleRegistry::Slot> HandleRegistry::slots_(1);
std::vector<uint32_t> HandleRegistry::freeList_;

HandleId HandleRegistry::Register(Object* object) {
    uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void HandleRegistry::Release(HandleId id) {
    assert(Resolve(id) != nullptr);
    Slot& slot = slots_[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeList_.push_back(id.index);
}

}  // namespace engine
