#pragma once
// Steps every live tween once per frame in the engine's tween phase, in creation order.

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/SlotPool.h"
#include "engine/tween/Tween.h"

#include <deque>
#include <memory>
#include <vector>

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    void OnPhase(FramePhase phase, float dt) override;

    Tween Add(std::unique_ptr<TweenDriver> driver, float duration, const Object* target);
    int KillTarget(const Object* target);
    int KillAll();
    int ActiveCount() const;

private:
    friend class Tween;
    struct Record {
        uint32_t slot = 0;
        bool alive = false;
        bool started = false;
        bool realTime = false;
        bool hasTarget = false;
        HandleId target;
        float duration = 0, delay = 0, elapsed = 0;
        int loops = 1, loopsDone = 0;
        Tween::LoopType loopType = Tween::LoopType::Restart;
        Ease ease = Ease::OutQuad;
        std::unique_ptr<TweenDriver> driver;
        std::function<void()> onUpdate, onComplete;
    };
    Record* Find(const Tween& t);
    void Step(Record& r);
    void MarkDead(Record& r);
    void Release(uint32_t index);

    SlotPool<Record, std::deque> records_;  // stable: callbacks may add tweens while a record is stepped
    std::vector<uint32_t> live_;
    bool stepping_ = false;
};

}  // namespace engine
