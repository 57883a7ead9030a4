/*
 * Animates values over time. A driver knows how to read and write the value, a record in the
 * system holds its timing, loops and callbacks, and a Tween is only a slot id that leads to the
 * record. The factories build a driver and pass it through Make to Add, which appends the record
 * to live_; the setters then change that record. In the tween phase OnPhase steps the live
 * records, and Step captures the start once and applies the eased fraction. A kill only marks the
 * record dead; the sweep at the end of the phase frees it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace engine {

// ---- driver memory ----

namespace {

// AddressSanitizer keeps its use-after-free checks on drivers: there they come from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleDrivers = false;
#else
constexpr bool kRecycleDrivers = true;
#endif

// A block is always allocated at the full size of its class, so it fits any later driver of that
// class: a 100-byte driver takes a 128-byte block. Drivers above 512 bytes go straight to the
// heap.
constexpr std::size_t kDriverSizes[] = {64, 128, 256, 512};
// The link lies in the first bytes of the free block itself, so the lists need no storage of their
// own.
struct FreeDriver {
    FreeDriver* next;
};
// One list head per size class, shared by all drivers without a lock: destroying a driver must
// stay on the same thread as making one.
FreeDriver* freeDrivers[std::size(kDriverSizes)] = {};

/// The smallest size class that holds `size`; -1 when none does.
int SizeClass(std::size_t size) {
    for (size_t c = 0; c < std::size(kDriverSizes); ++c)
        if (size <= kDriverSizes[c]) return int(c);
    return -1;
}

}  // namespace

void* TweenDriver::operator new(std::size_t size) {
    const int c = kRecycleDrivers ? SizeClass(size) : -1;
    if (c < 0) return ::operator new(size);
    if (FreeDriver* block = freeDrivers[c]) {
        freeDrivers[c] = block->next;
        return block;
    }
    return ::operator new(kDriverSizes[c]);
}

// `size` must lead to the same class as it did in operator new. The virtual destructor of
// TweenDriver sees to that: a delete through the base passes the size of the derived driver.
void TweenDriver::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const int c = kRecycleDrivers ? SizeClass(size) : -1;
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* block = static_cast<FreeDriver*>(p);
    // The driver is already destroyed here, so its bytes may be overwritten by the link.
    block->next = freeDrivers[c];
    freeDrivers[c] = block;
}

// ---- the system ----

Tween TweenSystem::Add(std::unique_ptr<TweenDriver> driver, float duration, const Object* target) {
    const SlotId id = records_.Acquire();
    Record& r = records_[id.index];
    r.slot = id.index;
    r.alive = true;
    // A negative duration becomes 0, which makes the tween finish on its first step after the
    // delay.
    r.duration = std::max(0.0f, duration);
    r.driver = std::move(driver);
    // The target is kept as an id, not a pointer, so that Step can ask whether the object still
    // exists.
    if (target) {
        r.hasTarget = true;
        r.target = target->GetHandleId();
    }
    // Appending keeps creation order, and puts a tween made during a pass beyond the count that
    // OnPhase took at its start.
    live_.push_back(id.index);
    return Tween(id);
}

TweenSystem::Record* TweenSystem::Find(const Tween& t) { return records_.Find(t.id_); }

// Leaves the index in live_, so callers may go on iterating over live_ after the call.
void TweenSystem::MarkDead(Record& r) {
    // Its handles go stale now; the slot, driver and actions go at the end of the phase, as one of
    // them may be running right now.
    r.alive = false;
    records_.Retire(r.slot);
}

// Called by the sweep in OnPhase on dead records only. Dropping the driver and actions here also
// lets go of whatever the callbacks captured, before the slot is given back.
void TweenSystem::Release(uint32_t index) {
    Record& r = records_[index];
    r.driver.reset();
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    records_.Free(index);
}

int TweenSystem::KillTarget(const Object* target) {
    if (!target) return 0;
    HandleId id = target->GetHandleId();
    int killed = 0;
    for (uint32_t i : live_) {
        Record& r = records_[i];
        // Killed records stay in live_ until the sweep, so without the alive test a second kill in
        // the same frame would count and retire them again.
        if (r.alive && r.hasTarget && r.target == id) {
            MarkDead(r);
            ++killed;
        }
    }
    return killed;
}

int TweenSystem::KillAll() {
    int killed = 0;
    for (uint32_t i : live_)
        if (records_[i].alive) {
            MarkDead(records_[i]);
            ++killed;
        }
    return killed;
}

int TweenSystem::ActiveCount() const {
    // The size of live_ would be too high, as it still includes the dead records awaiting the
    // sweep.
    return int(std::count_if(live_.begin(), live_.end(), [&](uint32_t i) { return records_[i].alive; }));
}

// Advances one record: target check, delay, a single capture, then elapsed time, loop count and
// the write. The driver and both actions can run user code that kills this tween, hence the
// repeated looks at r.alive.
void TweenSystem::Step(Record& r) {
    // Tested first, so that neither the driver nor a callback runs once the target is gone.
    if (r.hasTarget && !HandleRegistry::Resolve(r.target)) {
        MarkDead(r);
        return;
    }
    float dt = r.realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (r.delay > 0) {
        r.delay -= dt;
        if (r.delay > 0) return;
        // Time left over from the delay goes into the tween: a delay of 0.1 with a step of 0.25
        // leaves 0.15 to play.
        dt = -r.delay;
        r.delay = 0;
    }
    if (!r.started) {
        r.started = true;
        if (r.driver) r.driver->Capture();
        // The getter called by Capture may have killed the tween; going on would write a value
        // after the kill.
        if (!r.alive) return;
    }
    r.elapsed += dt;
    if (r.elapsed >= r.duration) {
        // The loops that ended in this step are counted at once, not one by one: a huge or infinite
        // step must cost no more than a small one.
        const bool finite = r.loops >= 0 || r.duration <= 0;
        const bool measurable = r.duration > 0 && std::isfinite(r.elapsed);
        // With a duration of 0.5 and 1.3 elapsed, 2 loops have ended. Of 3 loops that leaves one,
        // so the tween goes on below with 0.3 elapsed. A zero duration or infinite time ends as
        // many loops as there are.
        const double ended = measurable ? std::floor(double(r.elapsed) / r.duration) : INFINITY;
        // Zero loops play once, and so does the endless -1 when the duration is 0.
        const int total = std::max(1, r.loops);
        if (finite && ended >= double(total - r.loopsDone)) {
            r.loopsDone = total;
            // A yoyo of 2 loops goes there and back, so it finishes on the start value; one of 3
            // finishes on the end value.
            const bool endsBackwards = r.loopType == Tween::LoopType::Yoyo && r.loopsDone % 2 == 0;
            // The end fraction is written directly, without the ease. Incremental passes the index
            // of the last loop: 3 loops from 0 to 10 apply fraction 1 in loop 2, which gives 30.
            if (r.driver) r.driver->Apply(endsBackwards ? 0.0f : 1.0f, r.loopType == Tween::LoopType::Incremental ? r.loopsDone - 1 : 0);
            // Dead before the actions run: within them the handle already reads inactive, and a
            // kill from onUpdate can no longer hold back onComplete.
            MarkDead(r);
            if (r.onUpdate) r.onUpdate();
            if (r.onComplete) r.onComplete();
            return;
        }
        r.elapsed = measurable ? std::fmod(r.elapsed, r.duration) : 0.0f;
        // An endless tween's count stops where an int ends, keeping its parity (a yoyo's direction).
        const double done = double(r.loopsDone) + ended;
        constexpr int kLast = std::numeric_limits<int>::max();
        // The largest int is odd, so kLast - 1 is even and adding the remainder restores the
        // parity: 2147483649 becomes 2147483647, both odd. An infinite count has no parity and is
        // taken as even.
        r.loopsDone = done <= kLast ? int(done) : kLast - 1 + (std::isfinite(done) ? int(std::fmod(done, 2.0)) : 0);
    }
    float p = r.duration > 0 ? r.elapsed / r.duration : 1.0f;
    bool backwards = r.loopType == Tween::LoopType::Yoyo && r.loopsDone % 2 == 1;
    // Backwards, the fraction is mirrored before easing, so the way back retraces the same curve:
    // a quarter into it the value is that of three quarters forward.
    float t = backwards ? Evaluate(r.ease, 1 - p) : Evaluate(r.ease, p);
    if (r.driver) r.driver->Apply(t, r.loopType == Tween::LoopType::Incremental ? r.loopsDone : 0);
    // The setter called by Apply may have killed the tween, and then no update is reported.
    if (r.alive && r.onUpdate) r.onUpdate();
}

void TweenSystem::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::Tweens) return;
    stepping_ = true;
    const size_t count = live_.size();  // tweens made during this pass first step next frame
    // Goes by index because a callback may add a tween, and the growth of live_ would invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        Record& r = records_[live_[i]];
        if (r.alive) Step(r);
    }
    stepping_ = false;
    // Closes the gaps in place and keeps the order. This loop covers the whole of live_, including
    // tweens added during the pass and those killed outside it.
    size_t out = 0;
    for (uint32_t index : live_) {
        if (records_[index].alive) live_[out++] = index;
        else Release(index);
    }
    live_.resize(out);
}

// ---- the handle ----

namespace {
TweenSystem* System() { return Engine::Exists() ? &Engine::Get().GetSystem<TweenSystem>() : nullptr; }
}  // namespace

// With no engine the driver is destroyed on return, and the caller gets a handle that later calls
// ignore.
Tween Tween::Make(std::unique_ptr<TweenDriver> driver, float duration, const Object* target) {
    TweenSystem* system = System();
    if (!system) {
        Log::Error("tween", "no engine is running; the tween does nothing");
        return Tween();
    }
    return system->Add(std::move(driver), duration, target);
}

int Tween::Kill(const Object* target) { return System() ? System()->KillTarget(target) : 0; }
int Tween::KillAll() { return System() ? System()->KillAll() : 0; }
int Tween::ActiveCount() { return System() ? System()->ActiveCount() : 0; }

void Tween::Kill() {
    if (TweenSystem* s = System())
        if (auto* r = s->Find(*this)) s->MarkDead(*r);
}

bool Tween::IsActive() const {
    TweenSystem* s = System();
    return s && s->Find(*this) != nullptr;
}

// On a stale handle the body is skipped but *this is still returned, so a chain of setters works
// whether or not the tween lives.
#define FL_WITH_RECORD(body)                         \
    if (TweenSystem* s = System())                   \
        if (auto* r = s->Find(*this)) { body; }      \
    return *this

Tween& Tween::SetEase(Ease ease) { FL_WITH_RECORD(r->ease = ease); }
Tween& Tween::SetLoops(int loops, LoopType type) { FL_WITH_RECORD(r->loops = loops; r->loopType = type); }
// Step looks at the delay before it advances, so setting one on a tween already under way pauses
// it for that long.
Tween& Tween::SetDelay(float seconds) { FL_WITH_RECORD(r->delay = seconds); }
Tween& Tween::SetRealTime(bool realTime) { FL_WITH_RECORD(r->realTime = realTime); }
Tween& Tween::SetTarget(const Object* target) {
    FL_WITH_RECORD(r->hasTarget = target != nullptr; r->target = target ? target->GetHandleId() : HandleId{});
}
Tween& Tween::OnUpdate(std::function<void()> action) { FL_WITH_RECORD(r->onUpdate = std::move(action)); }
Tween& Tween::OnComplete(std::function<void()> action) { FL_WITH_RECORD(r->onComplete = std::move(action)); }
#undef FL_WITH_RECORD

// ---- drivers ----

namespace {

// Blends any type that has +, - and multiplication by a float.
template <class V>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<V()> get, std::function<void(V)> set, V to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    ValueDriver(V from, std::function<void(V)> set, V to) : set_(std::move(set)), from_(from), to_(to) {}
    void Capture() override {
        // A driver built with a fixed start has no getter and keeps that start.
        if (get_) from_ = get_();
    }
    // Each finished incremental loop adds the whole distance: from 2 to 5, in loop 2 at fraction
    // 0.5, gives 2 + 3 * 2.5 = 9.5.
    void Apply(float t, int loop) override { set_(from_ + (to_ - from_) * (float(loop) + t)); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V from_{}, to_{};
};

template <class V>
Tween MakeValue(std::function<V()> get, std::function<void(V)> set, V to, float duration, const Object* target) {
    return Tween::Make(std::make_unique<ValueDriver<V>>(std::move(get), std::move(set), to), duration, target);
}

// A transform tween reads and writes through a handle, so a destroyed object is never touched.
template <class V, class Get, class Set>
Tween TransformTween(Transform& t, V to, float duration, Get get, Set set) {
    // The handle is tested at each read and write because SetTarget may tie the tween to another
    // object, and then Step no longer watches this one.
    Handle<GameObject> h(&t.gameObject());
    return MakeValue<V>([h, get] { return h ? get(h->transform) : V{}; },
                        [h, set](V v) {
                            if (h) set(h->transform, v);
                        },
                        to, duration, &t.gameObject());
}

// Ignores the loop number, so incremental loops look like restarted ones.
class RotationDriver final : public TweenDriver {
public:
    RotationDriver(Handle<GameObject> h, glm::quat to, bool local) : h_(h), to_(to), local_(local) {}
    void Capture() override {
        if (h_) from_ = local_ ? h_->transform.LocalRotation() : h_->transform.Rotation();
        // A quaternion and its negation are the same rotation, so the flip changes the path but
        // not the end.
        if (glm::dot(from_, to_) < 0) to_ = -to_;  // the shortest way round
    }
    void Apply(float t, int) override {
        if (!h_) return;
        glm::quat q = glm::slerp(from_, to_, t);
        if (local_) h_->transform.SetLocalRotation(q);
        else h_->transform.SetRotation(q);
    }

private:
    Handle<GameObject> h_;
    // The identity, as glm's constructor takes w first.
    glm::quat from_{1, 0, 0, 0}, to_;
    bool local_;
};

/// The length of the piece of `s` at `i`: with rich text a whole tag (`tag` set), else one visible
/// character (a UTF-8 sequence).
size_t PieceAt(const std::string& s, size_t i, bool richText, bool& tag) {
    // Needs i < s.size(). A '<' without a closing '>' is treated as an ordinary character.
    tag = false;
    if (richText && s[i] == '<') {
        const size_t close = s.find('>', i);
        if (close != std::string::npos) {
            tag = true;
            return close - i + 1;
        }
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length: 0xC3 >> 5 is 6, so 2 bytes. A stray continuation byte counts
    // as 1, so a walk always moves on.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string is clamped to what is there.
    return std::min(len, s.size() - i);
}

// Keeps the texts whole and walks their pieces as it writes: a counter's text fits in the strings'
// own storage, so a tween of it allocates nothing once its driver's memory is recycled.
class TextDriver final : public TweenDriver {
public:
    TextDriver(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to,
               bool richText, Tween::Scramble scramble)
        : get_(std::move(get)), set_(std::move(set)), to_(std::move(to)), richText_(richText), scramble_(scramble) {
        bool tag;
        // Counted once, as to_ doesn't change afterwards. Tags take no part: "<b>Hi</b>" has 2
        // visible characters.
        for (size_t i = 0, len; i < to_.size(); i += len) {
            len = PieceAt(to_, i, richText_, tag);
            if (!tag) ++visible_;
        }
    }
    void Capture() override {
        if (get_) from_ = get_();
    }
    void Apply(float t, int) override {
        // Half of 5 characters reveals 2. From fraction 1 up the count is taken whole, so rounding
        // cannot lose the last one.
        const size_t reveal = t >= 1 ? visible_ : size_t(std::floor(float(visible_) * t));
        out_.clear();
        size_t shown = 0;
        bool tag;
        for (size_t i = 0, len; i < to_.size(); i += len) {
            len = PieceAt(to_, i, richText_, tag);
            // Stops at the first hidden character, after copying any tags before it. When
            // everything is revealed the walk reaches the end and takes the closing tags too.
            if (!tag && shown == reveal) break;
            out_.append(to_, i, len);
            if (!tag) ++shown;
        }
        if (scramble_ == Tween::Scramble::Numerals) {
            // One digit per hidden character, drawn anew at every step, keeps the visible length
            // constant.
            for (size_t i = reveal; i < visible_; ++i) out_.push_back(char('0' + Random::Range(0, 10)));
        } else {
            size_t skipped = 0;
            for (size_t i = 0, len; i < from_.size(); i += len) {
                len = PieceAt(from_, i, richText_, tag);
                // Skips as many old characters as are revealed: "100" turning into "250" reads
                // "200" after one. The short circuit keeps old tags out of both the count and the
                // result.
                if (!tag && skipped++ >= reveal) out_.append(from_, i, len);
            }
        }
        set_(out_);
    }

private:
    std::function<std::string()> get_;
    std::function<void(const std::string&)> set_;
    std::string to_, from_, out_;
    size_t visible_ = 0;
    bool richText_;
    Tween::Scramble scramble_;
};

}  // namespace

Tween Tween::Move(Transform& t, const glm::vec3& to, float d) {
    return TransformTween(t, to, d, [](Transform& x) { return x.Position(); }, [](Transform& x, glm::vec3 v) { x.SetPosition(v); });
}
Tween Tween::LocalMove(Transform& t, const glm::vec3& to, float d) {
    return TransformTween(t, to, d, [](Transform& x) { return x.LocalPosition(); },
                          [](Transform& x, glm::vec3 v) { x.SetLocalPosition(v); });
}
Tween Tween::Scale(Transform& t, const glm::vec3& to, float d) {
    return TransformTween(t, to, d, [](Transform& x) { return x.LocalScale(); }, [](Transform& x, glm::vec3 v) { x.SetLocalScale(v); });
}

// The setter reads the whole vector again and replaces one component, so tweens of different axes
// can run on the same object without undoing each other.
#define FL_AXIS_TWEEN(Name, Get, Set, axis)                                                 \
    Tween Tween::Name(Transform& t, float to, float d) {                                    \
        return TransformTween(t, to, d, [](Transform& x) { return x.Get().axis; },          \
                              [](Transform& x, float v) {                                   \
                                  glm::vec3 p = x.Get();                                    \
                                  p.axis = v;                                               \
                                  x.Set(p);                                                 \
                              });                                                           \
    }
FL_AXIS_TWEEN(MoveX, Position, SetPosition, x)
FL_AXIS_TWEEN(MoveY, Position, SetPosition, y)
FL_AXIS_TWEEN(MoveZ, Position, SetPosition, z)
FL_AXIS_TWEEN(LocalMoveX, LocalPosition, SetLocalPosition, x)
FL_AXIS_TWEEN(LocalMoveY, LocalPosition, SetLocalPosition, y)
FL_AXIS_TWEEN(LocalMoveZ, LocalPosition, SetLocalPosition, z)
FL_AXIS_TWEEN(ScaleX, LocalScale, SetLocalScale, x)
FL_AXIS_TWEEN(ScaleY, LocalScale, SetLocalScale, y)
FL_AXIS_TWEEN(ScaleZ, LocalScale, SetLocalScale, z)
#undef FL_AXIS_TWEEN

Tween Tween::Rotate(Transform& t, const glm::vec3& euler, float d) {
    return Make(std::make_unique<RotationDriver>(Handle<GameObject>(&t.gameObject()), Transform::FromEuler(euler), false), d,
                &t.gameObject());
}
Tween Tween::LocalRotate(Transform& t, const glm::vec3& euler, float d) {
    return LocalRotate(t, Transform::FromEuler(euler), d);
}
Tween Tween::LocalRotate(Transform& t, const glm::quat& to, float d) {
    return Make(std::make_unique<RotationDriver>(Handle<GameObject>(&t.gameObject()), to, true), d, &t.gameObject());
}

// These have no target: unless SetTarget() is called, the tween keeps calling the functions even
// after an object they use is destroyed.
Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return MakeValue<float>(std::move(get), std::move(set), to, d, nullptr);
}
Tween Tween::To(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float d) {
    return MakeValue<glm::vec2>(std::move(get), std::move(set), to, d, nullptr);
}
Tween Tween::To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float d) {
    return MakeValue<glm::vec3>(std::move(get), std::move(set), to, d, nullptr);
}
Tween Tween::To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float d) {
    return MakeValue<glm::vec4>(std::move(get), std::move(set), to, d, nullptr);
}

Tween Tween::Value(float from, float to, float d, std::function<void(float)> onValue) {
    return Make(std::make_unique<ValueDriver<float>>(from, std::move(onValue), to), d, nullptr);
}

Tween Tween::Text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to, float d,
                  bool richText, Scramble scramble) {
    return Make(std::make_unique<TextDriver>(std::move(get), std::move(set), std::move(to), richText, scramble), d, nullptr);
}

Tween Tween::DelayedCall(float delay, std::function<void()> action) {
    // The wait is the duration of a tween without a driver, and the action is its completion, so
    // killing the handle cancels the call.
    Tween t = Make(nullptr, delay, nullptr);
    t.SetRealTime(true).OnComplete(std::move(action));
    return t;
}

}  // namespace engine
