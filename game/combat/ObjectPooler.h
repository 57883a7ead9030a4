#pragma once
// The one scene-wide pool of reusable objects, handed out by pool tag. An instance is in use while
// it is active in the hierarchy and free again once it (or an ancestor) is deactivated. Nothing is
// ever destroyed by the pool.

#include "engine/core/Component.h"
#include "game/SceneInstance.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

class ObjectPooler : public engine::Component {
public:
    /// A tag's instances, oldest first. A ring: handing out the head and queueing it again, the
    /// pool's every request, moves no memory (a std::deque frees and allocates a block every few
    /// dozen turns); it grows only when the tag gets a new instance.
    class Queue {
    public:
        bool empty() const { return count_ == 0; }
        size_t size() const { return count_; }
        engine::Handle<engine::GameObject>& front() { return slots_[head_]; }
        /// The i-th instance from the front.
        const engine::Handle<engine::GameObject>& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
        engine::Handle<engine::GameObject>& back() { return slots_[(head_ + count_ - 1) % slots_.size()]; }
        void pop_front() {
            slots_[head_].Reset();
            head_ = (head_ + 1) % slots_.size();
            --count_;
        }
        void emplace_back(engine::GameObject* object) {
            if (count_ == slots_.size()) Grow();
            slots_[(head_ + count_) % slots_.size()] = engine::Handle<engine::GameObject>(object);
            ++count_;
        }

    private:
        void Grow() {
            std::vector<engine::Handle<engine::GameObject>> bigger;
            bigger.reserve(std::max<size_t>(8, 2 * slots_.size()));
            for (size_t i = 0; i < count_; ++i) bigger.push_back(slots_[(head_ + i) % slots_.size()]);
            bigger.resize(bigger.capacity());
            slots_ = std::move(bigger);
            head_ = 0;
        }
        std::vector<engine::Handle<engine::GameObject>> slots_;
        size_t head_ = 0, count_ = 0;
    };

    struct Pool {
        std::string tag;
        engine::Handle<engine::GameObject> objectTemplate;
        static void Fields(engine::FieldTable<Pool>& t) { t.Add("tag", &Pool::tag).Add("objectTemplate", &Pool::objectTemplate); }
    };

    /// SpawnFromPool stops making instances of a tag at this many.
    static constexpr size_t kSpawnLimit = 200;

    static inline SceneInstance<ObjectPooler> instance{"ObjectPooler"};

    /// Lets the queues be found by a tag's view: a request by a literal tag makes no string.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };

    std::vector<Pool> pools;
    std::unordered_map<std::string, Queue, TagHash, std::equal_to<>> poolDictionary;

    void Awake() override;
    void OnDestroy() override;

    /// Fire and forget; a request is dropped when the oldest instance is in use and the tag has 200.
    void SpawnFromPool(std::string_view tag, const glm::vec3& position);
    /// Hands out an instance with no limit on their number; null (and a log line) for an unknown tag.
    engine::GameObject* GetSpawnFromPool(std::string_view tag, const glm::vec3& position);
    /// Deactivates every child of the pool object but the first.
    void DisableAll();

    engine::GameObject* TextCanvas() const { return textCanvas.Get(); }

    static void Fields(engine::FieldTable<ObjectPooler>& t) {
        t.Add("pools", &ObjectPooler::pools).Method("DisableAll", &ObjectPooler::DisableAll);
    }

private:
    void InstantiatePoolObject(std::string_view tag, const glm::vec3& position, engine::GameObject& objectToSpawn);
    const Pool* FindPool(std::string_view tag) const;
    /// The queue of `tag`, made empty when the tag has none yet.
    Queue& QueueOf(std::string_view tag);
    /// The head of the queue; instances destroyed behind the pool's back are dropped from it.
    engine::GameObject* TakeHead(Queue& queue);

    engine::Handle<engine::GameObject> textCanvas;
};

}  // namespace game
