/*
 * Runs coroutines for components and recycles the memory of their frames. Start runs a routine at
 * once up to its first co_await, where the awaiter calls Suspend to record in the promise what it
 * waits for. ResumeDue then asks Due about each unfinished entry and continues those that are
 * ready. Finish ends an entry and keeps the owner's routineCount_ in step. Finished entries stay
 * in the vector until the end of ResumeDue, so indices hold while routines run.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {
// Routine frames in classes of 64 bytes up to 4 KiB; larger ones go to the heap each time. A freed
// frame heads its class's list (the list lives in the frames); the memory is kept for the next.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};
// Rounds up to whole steps, counted from 0: 200 bytes give class 3 (a 256-byte block), 4096 give
// 63, the last class, and 4097 give 64, which goes to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        return f;
    }
    // Allocates the full class size rather than `size`, since a later frame of the same class may
    // be larger.
    return ::operator new((c + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator delete(frame);
    freeFrames[c] = new (frame) FreeFrame{freeFrames[c]};
}

namespace detail {
void Suspend(Routine::promise_type& p, Routine::Wait wait, double seconds) {
    p.wait = wait;
    // Due compares against this frame number, so even a wait of zero seconds lasts until a later
    // frame.
    p.suspendFrame = Time::FrameCount();
    if (wait == Routine::Wait::GameSeconds) p.wakeAt = Time::GameTime() + seconds;
    else if (wait == Routine::Wait::RealSeconds) p.wakeAt = Time::RealTime() + seconds;
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine, std::string_view name) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = nextId_++;
    // The entry must exist before the first resume, so that the routine can be stopped from inside
    // that very run.
    entries_.push_back({id, h, &owner, std::string(name)});
    ++owner.routineCount_;
    ResumeEntry(entries_.size() - 1);
    return {id};
}

void Scheduler::ResumeEntry(size_t index) {
    entries_[index].running = true;
    // The handle is copied out because a routine that starts another one can make the vector
    // reallocate during resume.
    Routine::Handle h = entries_[index].handle;
    h.resume();
    // The vector may have grown while the routine ran.
    Entry& e = entries_[index];
    e.running = false;
    if (h.done()) {
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Log::Error("routine", std::string("stopped by an exception: ") + ex.what());
            } catch (...) {
                Log::Error("routine", "stopped by an exception");
            }
        }
        Finish(e);
    } else if (e.finished) {  // stopped from inside itself
        h.destroy();
        e.handle = {};
    }
}

// A routine that is stopping itself is not suspended, so its frame can't be destroyed here; it is
// only marked, and ResumeEntry destroys it once control returns. The count drops only on the first
// call for an entry.
void Scheduler::Finish(Entry& e) {
    if (e.finished && !e.handle) return;
    if (!e.finished) {
        e.finished = true;
        --e.owner->routineCount_;
    }
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_)
        if (e.id == handle.id && !e.finished) return Finish(e);
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
    // Skips the scan for an owner with no unfinished routines.
    if (owner.routineCount_ == 0) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.finished && e.name == name) Finish(e);
}

void Scheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.finished) Finish(e);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id && !e.finished; });
}

size_t Scheduler::Count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.finished; }));
}

bool Scheduler::Due(const Routine::promise_type& p) const {
    if (Time::FrameCount() <= p.suspendFrame) return false;
    // Absorbs rounding in the summed time: with wakeAt 0.5, a clock at 0.4999995 already counts as
    // due.
    constexpr double kSlack = 1e-6;
    switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::NextFrame: return true;
        case Routine::Wait::GameSeconds: return Time::GameTime() + kSlack >= p.wakeAt;
        case Routine::Wait::RealSeconds: return Time::RealTime() + kSlack >= p.wakeAt;
        case Routine::Wait::Until: return !p.until || p.until(p.condition);
    }
    return true;
}

void Scheduler::ResumeDue() {
    // Routines started during this pass are appended past `count`; they have already had their
    // first run in Start.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // The finished test must come first, as a finished entry may have an empty handle with no
        // promise to read.
        if (entries_[i].finished || !Due(entries_[i].handle.promise())) continue;
        ResumeEntry(i);
    }
    // Drop finished entries, keeping the order of the rest.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.finished && !e.handle; }),
                   entries_.end());
}

}  // namespace engine
