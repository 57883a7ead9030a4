#pragma once
// Generational slots: the one id pool behind object handles and tweens.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

/// Slot index plus generation; index 0 is never handed out, so a default id is empty.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
    explicit operator bool() const { return index != 0; }
    uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
};

/// Slots holding a T, named by ids that go stale when their slot is retired: a stale id finds
/// nothing, also once the slot is taken again. Retiring and freeing are separate so that a slot
/// can go stale at once but be reused only later (a tween killed while its own callback runs).
/// Storage is std::vector, the quickest to index, or std::deque, whose slots never move, so a
/// reference into the pool survives Acquire. Freed slots are reused, so a pool that has reached
/// its size allocates nothing more.
template <class T, template <class...> class Storage = std::vector>
class SlotPool {
public:
    /// Where the generations of new and retired slots come from. Pools that share one source that
    /// never repeats a number hand out ids no two of them match.
    using GenerationSource = uint32_t (*)();

    SlotPool() = default;
    explicit SlotPool(GenerationSource source) : source_(source) {}

    /// Takes a free slot, or a new one, and moves `value` into it.
    SlotId Acquire(T value = T{}) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(slots_.size());
            slots_.emplace_back();
            if (source_) slots_.back().generation = source_();
            // Room to free every slot: Free is called from frames and never grows the list there.
            if (free_.capacity() < slots_.size()) free_.reserve(2 * slots_.size());
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.current = true;
        return {index, slot.generation};
    }

    /// The slot's value while `id` is current, else null.
    T* Find(SlotId id) { return const_cast<T*>(std::as_const(*this).Find(id)); }
    const T* Find(SlotId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? &slot.value : nullptr;
    }

    /// The value in slot `index`, whether its ids are current or not.
    T& operator[](uint32_t index) { return slots_[index].value; }
    const T& operator[](uint32_t index) const { return slots_[index].value; }

    /// Makes every id of slot `index` stale; the slot stays taken until Free.
    void Retire(uint32_t index) {
        Slot& slot = slots_[index];
        if (!slot.current) return;
        slot.current = false;
        if (source_) slot.generation = source_();
        else if (++slot.generation == 0) slot.generation = 1;  // 0 never matches a handed-out id
    }
    /// Hands a retired slot back for reuse; its value stays until the slot is taken again.
    void Free(uint32_t index) {
        assert(index != 0 && !slots_[index].current);
        free_.push_back(index);
    }
    void Release(SlotId id) {
        assert(Find(id) != nullptr);
        Retire(id.index);
        Free(id.index);
    }

    /// Slots taken and not yet freed.
    size_t TakenCount() const { return slots_.size() - 1 - free_.size(); }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool current = false;
    };
    Storage<Slot> slots_ = Storage<Slot>(1);  // slot 0 unused
    GenerationSource source_ = nullptr;  // null: each slot counts its own
    std::vector<uint32_t> free_;
};

}  // namespace engine
