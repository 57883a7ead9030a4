#pragma once
// Routines: C++20 coroutines tied to a component. Across a co_await hold handles, not references,
// and check them again after resuming.
//
//   Routine Blink() {
//       while (true) {
//           image->SetEnabled(!image->Enabled());
//           co_await WaitForSeconds{0.5f};
//       }
//   }

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;

class Routine {
public:
    enum class Wait { None, NextFrame, GameSeconds, RealSeconds, Until };

    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        /// Frames come from free lists by size: a routine started from a frame (a shot, a kill, a
        /// stage's run) reuses the memory of one that ended instead of allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Wait wait = Wait::None;
        double wakeAt = 0;
        uint64_t suspendFrame = 0;
        bool (*until)(void* condition) = nullptr;  // set by WaitUntil, with the condition it keeps
        void* condition = nullptr;
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
void Suspend(Routine::promise_type& p, Routine::Wait wait, double seconds);
}

/// Waits `seconds` of game time: stretched by the time scale, frozen while it is 0. Holds no
/// progress, so one object can be awaited by any number of routines.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h.promise(), Routine::Wait::GameSeconds, seconds); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h.promise(), Routine::Wait::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};

/// Waits for the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::Suspend(h.promise(), Routine::Wait::NextFrame, 0); }
    void await_resume() const noexcept {}
};

/// Waits until the condition holds, checked once per frame from the next frame on. The condition
/// (any callable returning bool) lives in the awaiter, which stays in the routine's frame while it
/// waits: `co_await WaitUntil{[this] { return opened; }};`
template <class Condition>
struct WaitUntil {
    Condition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().until = [](void* c) -> bool { return (*static_cast<Condition*>(c))(); };
        h.promise().condition = &condition;
        detail::Suspend(h.promise(), Routine::Wait::Until, 0);
    }
    void await_resume() const noexcept {}
};
template <class Condition>
WaitUntil(Condition) -> WaitUntil<Condition>;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Owns every running routine and resumes those that are due, once per frame after Update.
class Scheduler {
public:
    ~Scheduler();
    RoutineHandle Start(Component& owner, Routine routine, std::string_view name);
    void Stop(RoutineHandle handle);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    void ResumeDue();
    size_t Count() const;

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        Component* owner;
        std::string name;
        bool running = false;
        bool finished = false;
    };
    void Finish(Entry& e);
    bool Due(const Routine::promise_type& p) const;
    void ResumeEntry(size_t index);

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool compacting_ = false;
};

}  // namespace engine
