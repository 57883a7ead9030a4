#pragma once
// What there is to draw: the components a renderer reads, each registered here while it is enabled
// and active, so that a frame reads its lists instead of walking every object of the scenes. It
// needs no GL and runs in no phase; headless runs keep it too.

#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Transform;

/// The kinds of component a frame is drawn from.
enum class Visible { MeshRenderer, Light, Billboard, Decal };

class Visibles final : public EngineSystem {
public:
    /// Room from the start for what a busy fight shows at once (pooled flashes, decals, lights come
    /// and go): the lists do not grow mid-play.
    Visibles() {
        for (auto& list : lists_) list.Reserve(kRoom);
    }
    static constexpr size_t kRoom = 256;

    /// The running engine's; null when there is no engine.
    static Visibles* Find() { return Engine::Exists() ? Engine::Get().FindSystem<Visibles>() : nullptr; }
    /// From a component's OnEnable and OnDisable; the slot is the component's own.
    static void Join(Visible kind, Component& component, ListSlot& slot) {
        if (Visibles* v = Find(); v && v->lists_[int(kind)].Add(component, slot)) v->ordered_[int(kind)].stale = true;
    }
    static void Leave(Visible kind, ListSlot& slot) {
        if (Visibles* v = Find(); v && v->lists_[int(kind)].Remove(slot)) v->ordered_[int(kind)].stale = true;
    }

    size_t Count(Visible kind) const { return lists_[int(kind)].Count(); }

    /// The live components of a kind in the active scene, then in the persistent one, in scene
    /// order: an object before its children, siblings in their order, and an object's components
    /// in theirs. Components of any other scene (one being loaded) are left out. The order is kept
    /// and worked out again only after a component of the kind joined or left, or the hierarchy
    /// changed (Transform::HierarchyVersion).
    void InSceneOrder(Visible kind, std::vector<Component*>& out);
    /// How many times InSceneOrder has worked an order out since the engine started.
    int OrderRebuilds() const { return rebuilds_; }

private:
    void Rebuild(Visible kind);

    ComponentList<Component> lists_[4];
    struct Ordered {
        std::vector<Component*> components;  // the list's, in scene order
        uint64_t hierarchy = 0;  // the hierarchy version it was worked out at
        bool stale = true;
    };
    Ordered ordered_[4];
    int rebuilds_ = 0;
    // Working space of InSceneOrder, kept for its capacity.
    std::vector<std::pair<const Transform*, int>> rootIndex_;  // each root's place, scene first; by address
    std::vector<int> keys_;  // each component's path of sibling indices, scene first
    struct Entry {
        Component* component;
        int begin, end;  // its path in keys_
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
