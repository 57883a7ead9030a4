/*
 * Keeps, for each kind of component, a cached list in scene order, made from the unsorted list
 * that components join and leave. A request rebuilds the cache if membership or the hierarchy has
 * changed, then copies out the active entries. Rebuilding gives each component a path of integers,
 * its root's place first and sibling indices after, and sorts the paths. The path buffers are
 * members shared by all kinds, so rebuilds must not overlap.
 */
#include "engine/mesh/Visibles.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {

int ComponentIndex(const Component& c) {
    const auto& all = c.gameObject().Components();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &c) return int(i);
    return int(all.size());
}

}  // namespace

void Visibles::InSceneOrder(Visible kind, std::vector<Component*>& out) {
    out.clear();
    Ordered& ordered = ordered_[int(kind)];
    if (ordered.stale || ordered.hierarchy != Transform::HierarchyVersion()) Rebuild(kind);
    // Every component listed is live (it leaves the list as it stops being so); the check keeps
    // one caught between its flag and its leaving out.
    for (Component* c : ordered.components)
        if (c->IsActiveAndEnabled()) out.push_back(c);
}

void Visibles::Rebuild(Visible kind) {
    Ordered& ordered = ordered_[int(kind)];
    ordered.components.clear();
    // Marked fresh before the early return, so an empty kind is not rebuilt at each request.
    ordered.stale = false;
    ordered.hierarchy = Transform::HierarchyVersion();
    ++rebuilds_;
    ComponentList<Component>& list = lists_[int(kind)];
    if (list.Empty()) return;
    Engine& engine = Engine::Get();
    Scene* scenes[2] = {&engine.ActiveScene(), &engine.PersistentScene()};
    rootIndex_.clear();
    for (int s = 0; s < 2; ++s) {
        const auto& roots = scenes[s]->Roots();
        // The offset puts persistent roots after active ones: root 3 gets 3 in the active scene
        // and 16777219 in the persistent one.
        for (size_t i = 0; i < roots.size(); ++i) rootIndex_.emplace_back(roots[i], s * (1 << 24) + int(i));
    }
    const auto byAddress = [](const std::pair<const Transform*, int>& a, const Transform* b) { return std::less<>()(a.first, b); };
    std::sort(rootIndex_.begin(), rootIndex_.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });

    keys_.clear();
    entries_.clear();
    list.ForEach([&](Component& c) {
        const int begin = int(keys_.size());
        const Transform* t = &c.gameObject().transform;
        // Climbing yields the path backwards: child 2 of child 1 of root 4 pushes 2, 1, 4, which
        // is reversed to 4, 1, 2 below.
        for (; t->Parent(); t = t->Parent()) keys_.push_back(t->GetSiblingIndex());
        const auto root = std::lower_bound(rootIndex_.begin(), rootIndex_.end(), t, byAddress);
        if (root == rootIndex_.end() || root->first != t) {  // in a scene not drawn
            keys_.resize(size_t(begin));
            return;
        }
        keys_.push_back(root->second);
        std::reverse(keys_.begin() + begin, keys_.end());
        entries_.push_back({&c, begin, int(keys_.size())});
    });

    // Depth first: a path before the longer paths it begins.
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        const int* ka = keys_.data();
        if (std::lexicographical_compare(ka + a.begin, ka + a.end, ka + b.begin, ka + b.end)) return true;
        if (!std::equal(ka + a.begin, ka + a.end, ka + b.begin, ka + b.end)) return false;
        // Equal paths on one object fall back to the order of its components.
        return &a.component->gameObject() == &b.component->gameObject() && ComponentIndex(*a.component) < ComponentIndex(*b.component);
    });
    for (const Entry& e : entries_) ordered.components.push_back(e.component);
}

}  // namespace engine
