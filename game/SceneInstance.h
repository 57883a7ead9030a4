#pragma once
// The one component of a kind that the game's scripts reach directly (the player, the record, the
// HUD, the pool, ...): the first to wake takes the place, a later one is a rival, and the place empties
// when its holder goes. A kind that lower folders reach through an interface keeps its place with
// that interface, so they read the holder without linking the kind's own file.

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>
#include <type_traits>

namespace game {

/// What becomes of a component that wakes while another of its kind holds the place.
enum class Rival {
    Stays,             // it lives on beside the holder, unnamed
    RemovesItsObject,  // its whole object is destroyed at the end of the frame
};

template <class T, class Base>
class SceneInstance;

/// The place of a kind's holder, kept by the interface `Base` the kind implements
/// (`static inline ScenePlace<Base> place;`); only the kind's SceneInstance writes it, so what it
/// holds is always of that kind.
template <class Base>
class ScenePlace {
public:
    Base* Get() const { return holder_.Get(); }

private:
    template <class, class>
    friend class SceneInstance;
    engine::Handle<Base> holder_;
};

/// `T`'s one place: its own, or with `place`, the one its interface `Base` keeps.
template <class T, class Base = T>
class SceneInstance {
public:
    constexpr explicit SceneInstance(const char* kind)
        requires std::is_same_v<T, Base>
        : kind_(kind) {}
    constexpr SceneInstance(const char* kind, ScenePlace<Base>& place) : kind_(kind), place_(&place) {}

    /// From Awake: takes the place for `self` when it is free (or already its own) and says whether
    /// `self` holds it. A rival is logged and, as `rival` says, removed with its object.
    bool Claim(T* self, Rival rival) {
        engine::Handle<Base>& holder = Place().holder_;
        if (!holder || holder.Get() == self) {
            holder = engine::Handle<Base>(self);
            return true;
        }
        engine::Log::Warning("scene", std::string("a second ") + kind_ + " on " + self->gameObject().Path() +
                                          (rival == Rival::RemovesItsObject ? " is removed; " : " is left unnamed; ") +
                                          holder->gameObject().Path() + " keeps the place");
        if (rival == Rival::RemovesItsObject) engine::Object::Destroy(&self->gameObject());
        return false;
    }

    /// From OnDestroy: empties the place when `self` holds it; a rival's going leaves it alone.
    void Release(const T* self) {
        engine::Handle<Base>& holder = Place().holder_;
        if (holder.Get() == self) holder.Reset();
    }

    /// The holder, or null when no component of the kind is awake in the scene.
    T* Get() const { return static_cast<T*>(Place().holder_.Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// Hand-built scenes in tests name a holder directly, or empty the place between them.
    SceneInstance& operator=(engine::Handle<T> holder) {
        Place().holder_ = engine::Handle<Base>(holder.Get());
        return *this;
    }
    void Reset() { Place().holder_.Reset(); }

private:
    ScenePlace<Base>& Place() const { return place_ ? *place_ : own_; }

    const char* kind_;
    ScenePlace<Base>* place_ = nullptr;
    mutable ScenePlace<Base> own_;
};

}  // namespace game
