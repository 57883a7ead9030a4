/*
 * Requests for a tag turn its queue: the head is popped, reused if inactive or copied if still
 * active, and put at the back. A tag has no queue until its first request, which fills it from the
 * template. Just the head is tested, so a free instance further back waits for its turn at the
 * front. An instance stays queued while in use; deactivating it is what frees it.
 */
#include "game/combat/ObjectPooler.h"

#include "engine/core/Log.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

using engine::GameObject;
using engine::Handle;

void ObjectPooler::Awake() {
    instance.Claim(this, Rival::RemovesItsObject);
    poolDictionary.clear();
    textCanvas = engine::Handle(gameObject().ChildCount() > 0 ? gameObject().GetChild(0) : nullptr);
}

void ObjectPooler::OnDestroy() { instance.Release(this); }

const ObjectPooler::Pool* ObjectPooler::FindPool(std::string_view tag) const {
    for (const Pool& pool : pools)
        if (pool.tag == tag) return &pool;
    return nullptr;
}

ObjectPooler::Queue& ObjectPooler::QueueOf(std::string_view tag) {
    auto it = poolDictionary.find(tag);
    return it != poolDictionary.end() ? it->second : poolDictionary[std::string(tag)];
}

// Removes what it returns, so the caller must queue the object again or the pool loses track of
// it.
GameObject* ObjectPooler::TakeHead(Queue& queue) {
    while (!queue.empty()) {
        GameObject* head = queue.front().Get();
        queue.pop_front();
        if (head) return head;
    }
    return nullptr;
}

void ObjectPooler::SpawnFromPool(std::string_view tag, const glm::vec3& position) {
    auto it = poolDictionary.find(tag);
    if (it != poolDictionary.end()) {
        auto& queue = it->second;
        GameObject* head = TakeHead(queue);
        if (head && head->ActiveInHierarchy()) {
            queue.emplace_back(head);
            // The size already counts the head queued again above: at 199 a copy makes 200, at 200
            // the request is dropped. The head has moved to the back either way, so the next
            // request tests a different instance.
            if (queue.size() < kSpawnLimit) InstantiatePoolObject(tag, position, *head);
            return;
        }
        if (head) {
            // Placed before it is activated, so components that wake with it see the new position.
            head->transform.SetPosition(position);
            head->SetActive(true);
            queue.emplace_back(head);
            return;
        }
        // Every instance of the tag was destroyed: start the queue again from the template.
    }
    const Pool* pool = FindPool(tag);
    if (!pool || !pool->objectTemplate) return;
    const GameObject& original = *pool->objectTemplate;
    GameObject* made = GameObject::Instantiate(original, position, original.transform.Rotation());
    made->SetParent(&gameObject(), true);
    made->transform.SetPosition(position);
    QueueOf(tag).emplace_back(made);
}

void ObjectPooler::InstantiatePoolObject(std::string_view tag, const glm::vec3& position, GameObject& objectToSpawn) {
    // A copy of the live instance, so it starts from that instance's current state.
    GameObject* copy = GameObject::Instantiate(objectToSpawn, position, objectToSpawn.transform.Rotation(), &gameObject());
    QueueOf(tag).emplace_back(copy);
}

GameObject* ObjectPooler::GetSpawnFromPool(std::string_view tag, const glm::vec3& position) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end() || it->second.empty()) {
        const Pool* pool = FindPool(tag);
        if (!pool || !pool->objectTemplate) {
            engine::Log::Error("pool", "no pool is tagged \"" + std::string(tag) + "\"");
            return nullptr;
        }
        const GameObject& original = *pool->objectTemplate;
        GameObject* made = GameObject::Instantiate(original, position, original.transform.Rotation(), &gameObject());
        QueueOf(tag).emplace_back(made);
        return made;
    }
    auto& queue = it->second;
    GameObject* head = TakeHead(queue);
    GameObject* handedOut;
    if (head && head->ActiveInHierarchy()) {
        // With A in use and B free, the queue A, B becomes B, A, A2: the caller gets the copy A2,
        // and B is tested next.
        queue.emplace_back(head);
        handedOut = GameObject::Instantiate(*head, position, head->transform.Rotation(), &gameObject());
    } else if (head) {
        head->transform.SetPosition(position);
        head->SetActive(true);
        handedOut = head;
    } else {
        // Just dead handles were left. Erasing the entry ends the life of `queue` too, and makes
        // the repeated call take the template branch, so it recurses once at most.
        poolDictionary.erase(it);
        return GetSpawnFromPool(tag, position);
    }
    queue.emplace_back(handedOut);
    return handedOut;
}

void ObjectPooler::DisableAll() {
    // Starts at 1 because child 0 is what Awake keeps as the text canvas.
    for (int i = 1; i < gameObject().ChildCount(); ++i) gameObject().GetChild(i)->SetActive(false);
}

}  // namespace game
