#pragma once
// The list a system walks every frame, safe against items joining and leaving during the walk.

#include <cstddef>
#include <vector>

namespace engine {

/// Where an item sits in one ComponentList; out of it while `index` is -1. A copied component
/// starts out of every list, whatever its original was in.
struct ListSlot {
    int index = -1;

    ListSlot() = default;
    ListSlot(const ListSlot&) {}
    ListSlot& operator=(const ListSlot&) { return *this; }
    bool InList() const { return index >= 0; }
};

/// Items of one kind in the order they joined. Each item keeps its own ListSlot, so joining and
/// leaving cost O(1) and allocate nothing once the list has grown. During a walk an item that
/// leaves is skipped from then on (its place is emptied; the list closes up once the outermost
/// walk ends) and an item that joins is walked from the next walk on — also one that left and
/// joined again.
template <class T>
class ComponentList {
public:
    /// False when the slot is in a list already.
    bool Add(T& item, ListSlot& slot) {
        if (slot.InList()) return false;
        if (holes_ && walking_ == 0) Compact();  // leavers outside any walk close up here
        slot.index = int(entries_.size());
        entries_.push_back({&item, &slot});
        ++count_;
        return true;
    }

    /// False when the slot is in no list, or in another one (which this leaves alone).
    bool Remove(ListSlot& slot) {
        if (!slot.InList() || size_t(slot.index) >= entries_.size() || entries_[size_t(slot.index)].slot != &slot) return false;
        entries_[size_t(slot.index)] = {};
        slot.index = -1;
        --count_;
        holes_ = true;
        return true;
    }

    /// Room for `n` items, so that joining allocates nothing until there are more.
    void Reserve(size_t n) { entries_.reserve(n); }

    /// Items in the list now.
    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    /// Calls `f(T&)` for each item that was in the list when the walk began and is still in it.
    template <class F>
    void ForEach(F&& f) {
        const size_t n = entries_.size();
        ++walking_;
        for (size_t i = 0; i < n; ++i)
            if (T* item = entries_[i].item) f(*item);
        if (--walking_ == 0 && holes_) Compact();
    }

    /// A read-only walk, for queries: nothing may join or leave during it.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries_)
            if (e.item) f(*e.item);
    }

    /// The first item, in joining order, for which `pred(T&)` holds; null when none.
    template <class P>
    T* Find(P&& pred) const {
        for (const Entry& e : entries_)
            if (e.item && pred(*e.item)) return e.item;
        return nullptr;
    }

private:
    struct Entry {
        T* item = nullptr;
        ListSlot* slot = nullptr;
    };

    void Compact() {
        size_t out = 0;
        for (const Entry& e : entries_) {
            if (!e.item) continue;
            e.slot->index = int(out);
            entries_[out++] = e;
        }
        entries_.resize(out);
        holes_ = false;
    }

    std::vector<Entry> entries_;  // empty where an item left; closed up after the walk
    size_t count_ = 0;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace engine
