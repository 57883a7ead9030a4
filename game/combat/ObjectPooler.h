#pragma once
// The one scene-wide pool of reusable objects, handed out by pool tag. An instance is in use while
// it is active in the hierarchy and free again once it (or an ancestor) is deactivated. Nothing is
// ever destroyed by the pool.

#include "engine/core/Component.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class ObjectPooler : public engine::Component {
public:
    struct Pool {
        std::string tag;
        engine::Handle<engine::GameObject> objectTemplate;
        static void Fields(engine::FieldTable<Pool>& t) { t.Add("tag", &Pool::tag).Add("objectTemplate", &Pool::objectTemplate); }
    };

    /// SpawnFromPool stops making instances of a tag at this many.
    static constexpr size_t kSpawnLimit = 200;

    static inline engine::Handle<ObjectPooler> instance;

    std::vector<Pool> pools;
    std::unordered_map<std::string, std::deque<engine::Handle<engine::GameObject>>> poolDictionary;

    void Awake() override;

    /// Fire and forget; a request is dropped when the oldest instance is in use and the tag has 200.
    void SpawnFromPool(const std::string& tag, const glm::vec3& position);
    /// Hands out an instance with no limit on their number; null (and a log line) for an unknown tag.
    engine::GameObject* GetSpawnFromPool(const std::string& tag, const glm::vec3& position);
    /// Deactivates every child of the pool object but the first.
    void DisableAll();

    engine::GameObject* TextCanvas() const { return textCanvas.Get(); }

    static void Fields(engine::FieldTable<ObjectPooler>& t) {
        t.Add("pools", &ObjectPooler::pools).Method("DisableAll", &ObjectPooler::DisableAll);
    }

private:
    void InstantiatePoolObject(const std::string& tag, const glm::vec3& position, engine::GameObject& objectToSpawn);
    const Pool* FindPool(const std::string& tag) const;
    /// The head of the queue; instances destroyed behind the pool's back are dropped from it.
    engine::GameObject* TakeHead(std::deque<engine::Handle<engine::GameObject>>& queue);

    engine::Handle<engine::GameObject> textCanvas;
};

}  // namespace game
