#pragma once
// The one component of a kind that the game's scripts reach directly (the player, the record, the
// HUD, the pool, ...): the first to wake takes the place, a later one is a rival, and the place empties
// when its holder goes.

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>

namespace game {

/// What becomes of a component that wakes while another of its kind holds the place.
enum class Rival {
    Stays,             // it lives on beside the holder, unnamed
    RemovesItsObject,  // its whole object is destroyed at the end of the frame
};

template <class T>
class SceneInstance {
public:
    constexpr explicit SceneInstance(const char* kind) : kind_(kind) {}

    /// From Awake: takes the place for `self` when it is free (or already its own) and says whether
    /// `self` holds it. A rival is logged and, as `rival` says, removed with its object.
    bool Claim(T* self, Rival rival) {
        if (!holder_ || holder_.Get() == self) {
            holder_ = engine::Handle<T>(self);
            return true;
        }
        engine::Log::Warning("scene", std::string("a second ") + kind_ + " on " + self->gameObject().Path() +
                                          (rival == Rival::RemovesItsObject ? " is removed; " : " is left unnamed; ") +
                                          holder_->gameObject().Path() + " keeps the place");
        if (rival == Rival::RemovesItsObject) engine::Object::Destroy(&self->gameObject());
        return false;
    }

    /// From OnDestroy: empties the place when `self` holds it; a rival's going leaves it alone.
    void Release(const T* self) {
        if (holder_.Get() == self) holder_.Reset();
    }

    /// The holder, or null when no component of the kind is awake in the scene.
    T* Get() const { return holder_.Get(); }
    T* operator->() const { return holder_.Get(); }
    T& operator*() const { return *holder_.Get(); }
    explicit operator bool() const { return bool(holder_); }

    /// Hand-built scenes in tests name a holder directly, or empty the place between them.
    SceneInstance& operator=(engine::Handle<T> holder) {
        holder_ = holder;
        return *this;
    }
    void Reset() { holder_.Reset(); }

private:
    const char* kind_;
    engine::Handle<T> holder_;
};

}  // namespace game
