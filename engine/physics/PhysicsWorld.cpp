#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/internal/BulletBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ShapeOverlap.h"
#include "engine/physics/internal/ShapeRay.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace engine {

namespace {

// Build stores the ColliderBody in the user pointer. Objects without one, such as the probe of
// OverlapSphere, give null.
ColliderBody* BodyOf(const btCollisionObject* o) { return o ? static_cast<ColliderBody*>(o->getUserPointer()) : nullptr; }

/// Where Bullet keeps an object's activation state, to bring it in before reading it.
struct Activation final : btCollisionObject {
    static const void* Of(const btCollisionObject& o) { return &(o.*(&Activation::m_activationState1)); }
};
const void* ActivationOf(const btCollisionObject& o) { return Activation::Of(o); }
/// Where a transform keeps its stale flag and world version: in its last 16 bytes. Only a hint for
/// the prefetch: a layout that moves them costs the walk its head start, nothing else.
const char* VersionOf(const Transform& t) { return reinterpret_cast<const char*>(&t) + sizeof(Transform) - 12; }

/// Pairs the broadphase may make: the layer matrix, no pairs inside one object, and none between
/// two volumes that neither move by physics nor report overlaps.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ColliderBody* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        ColliderBody* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        GameObject& ga = *a->owner;
        GameObject& gb = *b->owner;
        if (&ga == &gb) return false;
        if (!(world->LayerMask(ga.layer) & (1u << (gb.layer & 31)))) return false;
        if (!a->dynamic && !b->dynamic && !a->trigger && !b->trigger) return false;
        return true;
    }
};

// Two touching volumes. Ordering the handles by key gives a couple one spelling, whichever of the
// two Bullet names first.
struct Pair {
    HandleId a, b;  // a.Key() < b.Key()
    // Their volumes; valid while the pair is kept (removing a volume drops its pairs).
    ColliderBody* bodyA = nullptr;
    ColliderBody* bodyB = nullptr;
    bool trigger = false;
    int manifold = 0;  // the first manifold that reported the pair in this step
    static bool KeyLess(const Pair& x, const Pair& y) {
        return x.a.Key() != y.a.Key() ? x.a.Key() < y.a.Key() : x.b.Key() < y.b.Key();
    }
    // The manifold number only breaks ties, so that sorting puts a pair's earliest manifold in
    // front, where std::unique keeps it. Lists from different steps are compared by KeyLess alone,
    // since manifold numbers mean nothing beyond their own step.
    bool operator<(const Pair& o) const { return KeyLess(*this, o) || (Same(o) && manifold < o.manifold); }
    bool Same(const Pair& o) const { return a == o.a && b == o.b; }
};

/// Where a pair goes in Pair::KeyLess order, as one number: live handles' generations are unique
/// (one counter hands them out), so ordering by them orders by Key().
struct PairOrder {
    uint64_t generations;  // a's high, b's low
    uint32_t found;        // the pair's place in manifold order
};

/// Sorts by generations, keeping equal ones in the order they came. A radix sort: a comparison
/// sort of a few hundred pairs mostly waits on mispredicted branches. Digits every entry shares
/// are skipped.
void SortPairs(std::vector<PairOrder>& entries, std::vector<PairOrder>& scratch) {
    uint64_t all = ~0ull, any = 0;
    for (const PairOrder& e : entries) {
        all &= e.generations;
        any |= e.generations;
    }
    const uint64_t varying = all ^ any;
    scratch.resize(entries.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xff) == 0) continue;
        uint32_t start[256] = {};
        for (const PairOrder& e : entries) ++start[(e.generations >> shift) & 0xff];
        uint32_t sum = 0;
        for (uint32_t& s : start) sum += std::exchange(s, sum);
        for (const PairOrder& e : entries) scratch[start[(e.generations >> shift) & 0xff]++] = e;
        entries.swap(scratch);
    }
}

/// Marks both volumes of every manifold Bullet makes, clears or lets go of: their pairs are read
/// again after the step, even when both sleep.
struct ContactDispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void Touch(const btCollisionObject* o) {
        ++touches;
        if (ColliderBody* b = BodyOf(o)) b->contactsChanged = true;
    }
    uint32_t touches = 0;  // manifolds made, cleared or let go of so far
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        Touch(b0);
        Touch(b1);
        if (sweeping)
            for (const btCollisionObject* o : {b0, b1})
                if (ColliderBody* b = BodyOf(o)) swept.push_back(b->id);
        return btCollisionDispatcher::getNewManifold(b0, b1);
    }
    // Swept contacts are let go of a step later, when their bodies may be gone: those volumes
    // are marked by handle instead (DynamicsWorld).
    void releaseManifold(btPersistentManifold* manifold) override {
        if (!sweeping) {
            Touch(manifold->getBody0());
            Touch(manifold->getBody1());
        }
        btCollisionDispatcher::releaseManifold(manifold);
    }
    void clearManifold(btPersistentManifold* manifold) override {
        if (!sweeping) {
            Touch(manifold->getBody0());
            Touch(manifold->getBody1());
        }
        btCollisionDispatcher::clearManifold(manifold);
    }
    bool sweeping = false;
    std::vector<HandleId> swept;  // the volumes of the last step's swept contacts
};

/// Bullet's world, marking the volumes of the swept (continuous) contacts it lets go of.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    DynamicsWorld(ContactDispatcher& d, btBroadphaseInterface& b, btConstraintSolver& s, btCollisionConfiguration& c)
        : btDiscreteDynamicsWorld(&d, &b, &s, &c), contacts(d) {}
    void createPredictiveContacts(btScalar dt) override;
    ContactDispatcher& contacts;
};

// What Collect records and Dispatch delivers later. The volumes are named by handle because a
// handler may destroy them before their event's turn comes; velocities and points are copied for
// the same reason. An exit carries neither.
struct ContactEvent {
    enum class Type { TriggerEnter, TriggerExit, CollisionEnter };
    Type type = Type::TriggerEnter;
    HandleId a, b;
    glm::vec3 velocityA{0}, velocityB{0};
    int count = 0;
    ContactPoint points[4];  // normals from b towards a
};

/// The object's Rigidbody as Collider::AttachedRigidbody finds it, without a component scan each
/// step. A body that starts (enabled, added) rebuilds the object's volumes, and Build looks again;
/// so the last answer holds until that Rigidbody is destroyed or queued for destruction.
Rigidbody* FindRigidbody(ColliderBody& b) {
    if (!b.attached) return nullptr;
    auto* rb = static_cast<Rigidbody*>(HandleRegistry::Resolve(b.attached));
    if (rb && !rb->IsDestroyQueued()) return rb;
    // The remembered body is gone or going, so scan once and keep the answer, even if it is none.
    rb = b.collider->AttachedRigidbody();
    b.attached = rb ? rb->GetHandleId() : HandleId{};
    return rb;
}

template <class Fn>
void Deliver(GameObject& object, Fn&& fn) {
    // Index on purpose: a handler may add components.
    const auto& components = object.Components();
    // Size and pointer are read anew each round: an added component can move the list's storage,
    // and it gets the call too if it is active by then.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsActiveAndEnabled()) fn(*c);
    }
}

/// Bullet's pools of contact manifolds and pair algorithms: 4096 each by default, every element
/// written as the free list is threaded, 3.6 MB of touched memory from the start. A stage keeps
/// far fewer contacts; past the pool Bullet allocates from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

/// Room for Bullet bodies side by side, as a program of plain Bullet ends up laying them out: each
/// step Bullet walks every body, and bodies spread among the engine's objects cost it cache misses.
class BodyStore {
public:
    BodyStore() = default;
    BodyStore(const BodyStore&) = delete;
    BodyStore& operator=(const BodyStore&) = delete;
    template <class... Args>
    btRigidBody* Make(Args&&... args) {
        if (free_.empty()) {
            chunks_.push_back(std::make_unique<Slot[]>(kChunk));
            for (size_t i = kChunk; i-- > 0;) free_.push_back(&chunks_.back()[i]);
        }
        Slot* slot = free_.back();
        free_.pop_back();
        return new (slot->bytes) btRigidBody(std::forward<Args>(args)...);
    }
    void Unmake(btRigidBody* body) {
        body->~btRigidBody();
        free_.push_back(reinterpret_cast<Slot*>(body));
    }

private:
    static constexpr size_t kChunk = 64;
    struct alignas(64) Slot {
        alignas(64) unsigned char bytes[sizeof(btRigidBody)];
    };
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<Slot*> free_;
};

struct PhysicsWorld::Impl {
    BodyStore store;  // first: destroyed after every body it holds
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    ContactDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{dispatcher, broadphase, solver, configuration};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderBody>> bodies;
    std::vector<Pair> pairs, stepPairs;
    std::vector<Pair> kept, found, unsorted, fresh;  // Collect's working lists, kept for their capacity
    std::vector<PairOrder> order, orderScratch;
    std::vector<ContactEvent> events;
    ComponentList<Rigidbody> free;  // see PhysicsWorld::JoinFree
    uint64_t syncedFrame = ~0ull;
    /// PhysicsEdits::Count() when the volumes were last checked against their fields.
    uint32_t checkedEdits = PhysicsEdits::Count() - 1;

    void Build(ColliderBody& b);
    void Destroy(ColliderBody& b);
    /// `edited`: a physics field changed since the last sync, so the fields are compared too.
    void Sync(ColliderBody& b, float dt, bool edited) {
        if (Still(b, edited)) {
            if (b.object) Stepped(b, dt);
            return;
        }
        SyncChanged(b, dt, edited);
    }
    /// Nothing the volume is built from can have changed since its last sync: no edit, its
    /// transform kept its version, and its body is the one it carries (or it has none).
    static bool Still(const ColliderBody& b, bool edited) {
        return !edited && !b.describedByOthers && (b.rigidbody || b.noBody) && b.transform->WorldVersion() == b.placed;
    }
    void SyncChanged(ColliderBody& b, float dt, bool edited);
    /// A step is about to run: a kinematic body's velocity is its move since the last step
    /// (measured from the last step, not the last sync: a query between two steps brings the
    /// volume up to date without hiding its move from the step).
    static void Stepped(ColliderBody& b, float dt) {
        if (dt > 0 && b.kinematic) SetKinematicVelocity(b, dt);
    }
    static void SetKinematicVelocity(ColliderBody& b, float dt);
    /// True once after each physics field edit.
    bool TakeEdits() {
        const uint32_t count = PhysicsEdits::Count();
        if (count == checkedEdits) return false;
        checkedEdits = count;
        return true;
    }
    void Collect();
    void Dispatch();

    /// The body of a volume by its handle; null once the volume is gone.
    static ColliderBody* LiveBody(HandleId collider) {
        auto* c = static_cast<Collider*>(HandleRegistry::Resolve(collider));
        return c ? c->body : nullptr;
    }
    static glm::vec3 BodyVelocity(const ColliderBody* body) {
        return body && body->rigidbody ? body->velocityBeforeStep : glm::vec3(0);
    }
};

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    for (HandleId id : contacts.swept)
        if (ColliderBody* b = PhysicsWorld::Impl::LiveBody(id)) b->contactsChanged = true;
    contacts.swept.clear();
    contacts.sweeping = true;
    btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    contacts.sweeping = false;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    for (uint32_t& m : layerMatrix_) m = ~0u;
    impl_->filter.world = this;
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
    // The contact lists start with room for a busy scene's pairs: they are filled from steps, which
    // should not grow them.
    constexpr size_t kPairs = 256;
    for (auto* list : {&impl_->pairs, &impl_->stepPairs, &impl_->kept, &impl_->found, &impl_->unsorted, &impl_->fresh})
        list->reserve(kPairs);
    impl_->order.reserve(kPairs);
    impl_->orderScratch.reserve(kPairs);
    impl_->events.reserve(kPairs);
}

PhysicsWorld::~PhysicsWorld() {
    // The bodies leave Bullet's world while it still exists. Colliders can outlive this object, so
    // each loses its pointer to the entry that is about to go.
    for (auto& b : impl_->bodies) {
        impl_->Destroy(*b);
        b->collider->body = nullptr;
    }
}

void PhysicsWorld::OnPhase(FramePhase phase, float dt) {
    if (phase == FramePhase::FixedStep) StepSimulation(dt);
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    gravity_ = g;
    // Bodies built with useGravity off carry BT_DISABLE_WORLD_GRAVITY, so Bullet leaves them out
    // when it hands on the new value.
    impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layer numbers wrap into 0 to 31, so 34 means layer 2. Both rows are then changed together to
    // keep the matrix symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
    a &= 31;
    b &= 31;
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    // Pairs already made were filtered under the old matrix; they are made again on the next step.
    for (auto& body : impl_->bodies)
        if (body->object && body->object->getBroadphaseHandle())
            impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->object->getBroadphaseHandle(),
                                                                             &impl_->dispatcher);
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.body) return;
    auto body = std::make_unique<ColliderBody>();
    body->collider = &collider;
    body->transform = &collider.transform();
    body->owner = &collider.gameObject();
    body->id = collider.GetHandleId();
    body->index = impl_->bodies.size();
    collider.body = body.get();
    impl_->bodies.push_back(std::move(body));
    impl_->Build(*collider.body);
}

void PhysicsWorld::Remove(Collider& collider, bool handOver) {
    ColliderBody* body = collider.body;
    if (!body) return;
    Rigidbody* carried = body->rigidbody;  // Destroy lets go of it
    impl_->Destroy(*body);
    collider.body = nullptr;
    const HandleId id = body->id;
    // Pairs point straight at the entry, so they must go before it is freed. Collect finds exits
    // by looking through the old pairs, so a removed volume brings no exit event.
    std::erase_if(impl_->pairs, [&](const Pair& p) { return p.a == id || p.b == id; });
    size_t index = body->index;
    auto& list = impl_->bodies;
    // The last entry moves into the gap and takes over its index, so nothing else shifts: removing
    // entry 1 of 5 puts entry 4 in place 1.
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->index = index;
    }
    list.pop_back();
    // Another volume of the object takes over the body at once (a push this frame must not be lost).
    if (handOver && carried && carried->IsActiveAndEnabled()) RebuildObject(collider.gameObject());
}

void PhysicsWorld::Rebuild(Collider& collider) {
    if (!collider.body) return Add(collider);
    // The entry itself survives, and with it the pairs that name it, so a contact still there
    // after the next step does not begin a second time.
    impl_->Destroy(*collider.body);
    impl_->Build(*collider.body);
}

void PhysicsWorld::RebuildObject(GameObject& object) {
    // Two passes, so that every volume of the object has let go of the Rigidbody before one claims
    // it. In a single pass an early volume could find it still held by a later one.
    for (auto& b : impl_->bodies)
        if (&b->collider->gameObject() == &object) {
            impl_->Destroy(*b);
        }
    for (auto& b : impl_->bodies)
        if (&b->collider->gameObject() == &object) impl_->Build(*b);
}

void PhysicsWorld::JoinFree(Rigidbody& body) { impl_->free.Add(body, body.freeSlot_); }

void PhysicsWorld::LeaveFree(Rigidbody& body) { impl_->free.Remove(body.freeSlot_); }

void PhysicsWorld::Impl::Destroy(ColliderBody& b) {
    if (b.object) {
        world.removeRigidBody(b.object);
        store.Unmake(b.object);
        b.object = nullptr;
    }
    if (b.rigidbody && b.rigidbody->carrier == b.collider) {
        b.rigidbody->carrier = nullptr;
        if (b.rigidbody->IsActiveAndEnabled()) free.Add(*b.rigidbody, b.rigidbody->freeSlot_);
    }
    b.rigidbody = nullptr;
    b.outer.reset();
    b.inner.reset();
    b.triangles.reset();
}

void PhysicsWorld::Impl::Build(ColliderBody& b) {
    Collider& c = *b.collider;
    Transform& t = c.transform();
    Rigidbody* rb = c.AttachedRigidbody();
    b.attached = rb ? rb->GetHandleId() : HandleId{};
    b.noBody = !rb;  // a body added later rebuilds the volume
    b.placed = ~0u;  // placed again by the next sync
    ShapeDesc desc;
    b.described = c.Describe(desc);
    b.shape = desc;
    b.center = c.center;
    b.describedByOthers = c.DescribedByOtherComponents();
    if (!b.described) return;

    if (rb && rb->IsActiveAndEnabled() && (!rb->carrier || rb->carrier == &c)) {
        rb->carrier = &c;
        free.Remove(rb->freeSlot_);
        rb->freeVelocity_ = rb->freeForce_ = glm::vec3(0);  // Bullet moves it now
        b.rigidbody = rb;
    }
    b.kinematic = b.rigidbody && b.rigidbody->isKinematic;
    b.dynamic = b.rigidbody && !b.rigidbody->isKinematic;
    b.trigger = c.isTrigger;
    b.mass = b.rigidbody ? b.rigidbody->mass.Get() : 0;
    b.drag = b.rigidbody ? b.rigidbody->drag.Get() : 0;
    b.angularDrag = b.rigidbody ? b.rigidbody->angularDrag.Get() : 0;
    b.gravity = b.rigidbody ? b.rigidbody->useGravity.Get() : true;
    b.scale = glm::abs(t.LossyScale());
    const glm::vec3 s = b.scale;

    if (desc.kind == ShapeDesc::Kind::Mesh && b.dynamic) desc.kind = ShapeDesc::Kind::ConvexHull;
    switch (desc.kind) {
    case ShapeDesc::Kind::Box:
        b.inner = std::make_unique<btBoxShape>(ToBt(glm::abs(desc.size) * s * 0.5f));
        break;
    case ShapeDesc::Kind::Sphere:
        b.inner = std::make_unique<btSphereShape>(std::abs(desc.radius) * std::max({s.x, s.y, s.z}));
        break;
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(desc.direction, 0, 2);
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float radius = std::abs(desc.radius) * across;
        float cylinder = std::max(0.0f, std::abs(desc.height) * s[axis] - 2 * radius);
        if (axis == 0) b.inner = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 1) b.inner = std::make_unique<btCapsuleShape>(radius, cylinder);
        else b.inner = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        const Mesh* mesh = desc.mesh.get();
        if (!mesh || mesh->TriangleCount() == 0 || !mesh->IsValid()) return;
        b.triangles = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3)
            b.triangles->addTriangle(ToBt(mesh->vertices[size_t(mesh->triangles[i])] * s),
                                     ToBt(mesh->vertices[size_t(mesh->triangles[i + 1])] * s),
                                     ToBt(mesh->vertices[size_t(mesh->triangles[i + 2])] * s));
        b.inner = std::make_unique<btBvhTriangleMeshShape>(b.triangles.get(), true);
        desc.kind = ShapeDesc::Kind::Mesh;
        break;
    }
    case ShapeDesc::Kind::ConvexHull: {
        const Mesh* mesh = desc.mesh.get();
        if (!mesh || mesh->vertices.empty()) return;
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : mesh->vertices) hull->addPoint(ToBt(v * s), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);  // thin pieces (glass) would otherwise grow by the default margin
        b.inner = std::move(hull);
        break;
    }
    }

    btCollisionShape* shape = b.inner.get();
    if (desc.kind != ShapeDesc::Kind::Mesh && desc.kind != ShapeDesc::Kind::ConvexHull && c.center != glm::vec3(0)) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        btTransform local;
        local.setIdentity();
        local.setOrigin(ToBt(c.center.Get() * s));
        compound->addChildShape(local, b.inner.get());
        b.outer = std::move(compound);
        shape = b.outer.get();
    }

    float mass = b.dynamic ? std::max(b.mass, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (b.dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    b.object = store.Make(info);
    btRigidBody& o = *b.object;
    o.setUserPointer(&b);
    btTransform placement;
    placement.setIdentity();
    b.lastPosition = b.stepPosition = t.Position();
    b.lastRotation = t.Rotation();
    placement.setOrigin(ToBt(b.lastPosition));
    placement.setRotation(ToBt(b.lastRotation));
    o.setWorldTransform(placement);
    o.setInterpolationWorldTransform(placement);

    int flags = o.getCollisionFlags();
    if (!b.dynamic && (b.kinematic || b.trigger)) {
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    }
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    if (b.dynamic) {
        // Fast small bodies would pass through thin panes between two steps: sweep them.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = (hi - lo) * 0.5f;
        float smallest = std::max(0.01f, std::min({extent.x(), extent.y(), extent.z()}));
        o.setCcdMotionThreshold(smallest);
        o.setCcdSweptSphereRadius(smallest * 0.8f);
        o.setDamping(std::clamp(b.drag * 0.02f, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
        if (!b.gravity) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    world.addRigidBody(&o, 1, -1);
    if (b.dynamic) o.setGravity(b.gravity ? world.getGravity() : btVector3(0, 0, 0));
    if (!b.dynamic && !b.kinematic && !b.trigger) o.setActivationState(ISLAND_SLEEPING);
    b.NoteActivation();
    b.kinematicVelocity = glm::vec3(0);
    b.contactsChanged = true;
    b.velocityBeforeStep = glm::vec3(0);
}

void PhysicsWorld::Impl::SyncChanged(ColliderBody& b, float dt, bool edited) {
    Transform& t = *b.transform;
    // A transform that kept its world version has the placement and scale the volume has.
    const uint32_t placed = t.WorldVersion();
    const bool moved = placed != b.placed;
    // A body this volume carries stays carried until it is disabled (its OnDisable, also when
    // it is destroyed at the end of the frame, rebuilds the volume); only an edit can make it
    // kinematic or dynamic. Any other body is looked for.
    Rigidbody* rb = b.rigidbody ? b.rigidbody : FindRigidbody(b);
    const bool carries = b.rigidbody || (rb && rb->IsActiveAndEnabled() && !rb->carrier);
    const bool kinematic = b.rigidbody && !edited ? b.kinematic : rb && rb->isKinematic;
    const bool wantKinematic = carries && kinematic, wantDynamic = carries && !kinematic;
    // The placement of a volume without a parent is its local one: no calls to work it out.
    const bool root = moved && t.Parent() == nullptr;
    bool rebuild = wantKinematic != b.kinematic || wantDynamic != b.dynamic ||
                   (moved && glm::abs(root ? t.LocalScale() : t.LossyScale()) != b.scale);
    // The volume's own fields change only by an edit, which the edit count tells.
    if (!rebuild && (edited || b.describedByOthers)) {
        const Collider& c = *b.collider;
        ShapeDesc shape;
        const bool described = c.Describe(shape);
        rebuild = c.isTrigger != b.trigger || described != b.described ||
                  (described && (shape != b.shape || c.center.Get() != b.center));
    }
    if (rebuild) {
        Destroy(b);
        Build(b);
        return;
    }
    if (!b.object) return;
    btRigidBody& o = *b.object;
    if (b.dynamic && edited) {
        if (rb->drag != b.drag || rb->angularDrag != b.angularDrag) {
            b.drag = rb->drag;
            b.angularDrag = rb->angularDrag;
            o.setDamping(std::clamp(b.drag * 0.02f, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
        }
        if (rb->mass != b.mass) {
            b.mass = rb->mass;
            btVector3 inertia(0, 0, 0);
            float mass = std::max(b.mass, 1e-4f);
            o.getCollisionShape()->calculateLocalInertia(mass, inertia);
            o.setMassProps(mass, inertia);
            o.updateInertiaTensor();
        }
        if (rb->useGravity != b.gravity) {
            b.gravity = rb->useGravity;
            o.setFlags(b.gravity ? (o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (o.getFlags() | BT_DISABLE_WORLD_GRAVITY));
            o.setGravity(b.gravity ? world.getGravity() : btVector3(0, 0, 0));
            o.activate(true);
            b.NoteActivation();
        }
    }
    if (moved) {
        const glm::vec3 p = root ? t.LocalPosition() : t.Position();
        const glm::quat q = root ? t.LocalRotation() : t.Rotation();
        if (p != b.lastPosition || q != b.lastRotation) {
            btTransform placement(ToBt(q), ToBt(p));
            o.setWorldTransform(placement);
            o.setInterpolationWorldTransform(placement);
            if (b.dynamic) {
                o.activate(true);
                b.NoteActivation();
            }
            world.updateSingleAabb(&o);
            b.contactsChanged = true;
            b.lastPosition = p;
            b.lastRotation = q;
        }
        b.placed = placed;
    }
    Stepped(b, dt);
}

void PhysicsWorld::Impl::SetKinematicVelocity(ColliderBody& b, float dt) {
    b.kinematicVelocity = (b.lastPosition - b.stepPosition) / dt;
    b.object->setLinearVelocity(ToBt(b.kinematicVelocity));
    b.stepPosition = b.lastPosition;
}

void PhysicsWorld::SyncTransforms() {
    const bool edited = impl_->TakeEdits();
    for (size_t i = 0; i < impl_->bodies.size(); ++i) impl_->Sync(*impl_->bodies[i], 0, edited);
    impl_->syncedFrame = Time::FrameCount();
}

void PhysicsWorld::StepSimulation(float dt) {
    Impl& m = *impl_;
    m.free.ForEach([dt](Rigidbody& rb) {
        if (rb.started_) rb.StepFree(dt);
    });
    if (m.bodies.empty()) {  // every engine has a world; an empty one costs nothing (no pairs are left either)
        ++stepCount_;
        m.syncedFrame = Time::FrameCount();
        return;
    }
    const bool edited = m.TakeEdits();
    // The walks over every volume are bound by memory (the step in between leaves little of them
    // in the cache): each brings in the volume eight places on, and what the one four places on
    // points to. Nothing joins or leaves the list until the contacts go out.
    const std::unique_ptr<ColliderBody>* list = m.bodies.data();
    size_t count = m.bodies.size();
    // Inert: every volume asleep or a trigger that no body carries (it pushes nothing), and no
    // contact changed since the last step. Bullet wakes a sleeping body only for an awake or a
    // kinematic one touching it, so an inert world stays as it is through the step, and the
    // walk after it is left out. (It also finds no manifold made or let go of in the step.)
    bool inert = true, quietIfInert = true;
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(list[i + 8].get());
        if (i + 4 < count) {
            const char* version = VersionOf(*list[i + 4]->transform);
            __builtin_prefetch(version);
            __builtin_prefetch(version + 7);  // it may straddle two cache lines
        }
        ColliderBody* b = list[i].get();
        m.Sync(*b, dt, edited);
        // Quiet as it will be after the step, if the world is inert (below).
        b->quiet = b->object && b->sleptBefore && !b->contactsChanged;
        quietIfInert = quietIfInert && b->quiet;
        if (!b->object) continue;
        inert = inert && !b->contactsChanged && (b->sleptBefore || (b->trigger && !b->dynamic));
        if (!b->rigidbody) continue;
        // A sleeping body stands still (Bullet zeroes its velocity when it falls asleep).
        b->velocityBeforeStep = !b->dynamic       ? b->kinematicVelocity
                                : b->sleptBefore ? glm::vec3(0)
                                                 : ToGlm(b->object->getLinearVelocity());
    }
    const uint32_t touches = m.dispatcher.touches;
    m.world.stepSimulation(dt, 0, dt);
    ++stepCount_;
    bool allQuiet = quietIfInert;
    if (inert && m.dispatcher.touches == touches) count = 0;  // nothing to read again
    else allQuiet = true;
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(list[i + 8].get());
        if (i + 4 < count && list[i + 4]->object) __builtin_prefetch(ActivationOf(*list[i + 4]->object));
        ColliderBody* b = list[i].get();
        const bool active = b->object && b->object->isActive();
        b->quiet = b->object && b->sleptBefore && !active && !b->contactsChanged;
        b->sleptBefore = b->object && !active;
        b->contactsChanged = false;
        allQuiet = allQuiet && b->quiet;
        if (!b->dynamic || !active) continue;
        const btTransform& placement = b->object->getWorldTransform();
        Transform& t = *b->transform;
        t.SetPosition(ToGlm(placement.getOrigin()));
        t.SetRotation(ToGlm(placement.getRotation()));
        b->lastPosition = b->stepPosition = t.Position();
        b->lastRotation = t.Rotation();
        b->placed = t.WorldVersion();  // where the body put it: the next sync leaves it be
    }
    m.syncedFrame = Time::FrameCount();
    // A world asleep keeps its pairs as they are, and nothing begins or ends.
    if (!allQuiet) m.Collect();
    m.Dispatch();
}

void PhysicsWorld::Impl::Collect() {
    // Pairs between two quiet volumes stand as they stood; their manifolds are not read again.
    kept.clear();
    for (const Pair& p : pairs)
        if (p.bodyA->quiet && p.bodyB->quiet) kept.push_back(p);

    found.clear();
    unsorted.clear();
    order.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        ColliderBody* a = BodyOf(manifold->getBody0());
        ColliderBody* b = BodyOf(manifold->getBody1());
        if (!a || !b || (a->quiet && b->quiet)) continue;
        const bool trigger = a->trigger || b->trigger;
        // Triggers report true overlaps. Solid contacts count within Bullet's contact margin, or
        // when the solver pushed the bodies apart (a fast body is stopped before it touches).
        // One point that does is enough.
        bool touching = false;
        for (int k = 0; k < points && !touching; ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            touching = trigger ? point.getDistance() < 0 : point.getDistance() <= 0.01f || point.getAppliedImpulse() > 0;
        }
        if (!touching) continue;
        if (a->id.Key() > b->id.Key()) std::swap(a, b);
        order.push_back(PairOrder{(uint64_t(a->id.generation) << 32) | b->id.generation, uint32_t(unsorted.size())});
        unsorted.push_back(Pair{a->id, b->id, a, b, trigger, i});
    }
    // One entry per pair, from its first manifold.
    SortPairs(order, orderScratch);
    for (size_t k = 0; k < order.size(); ++k)
        if (k == 0 || order[k].generations != order[k - 1].generations) found.push_back(unsorted[order[k].found]);

    // Pairs not there before the step begin now; their events go out in manifold order.
    fresh.clear();
    auto old = pairs.begin();
    for (const Pair& p : found) {
        while (old != pairs.end() && Pair::KeyLess(*old, p)) ++old;
        if (old == pairs.end() || !old->Same(p)) fresh.push_back(p);
    }
    std::sort(fresh.begin(), fresh.end(), [](const Pair& x, const Pair& y) { return x.manifold < y.manifold; });
    for (const Pair& p : fresh) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(p.manifold);
        const bool swapped = BodyOf(manifold->getBody0()) != p.bodyA;
        ContactEvent e;
        e.type = p.trigger ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::CollisionEnter;
        e.a = p.a;
        e.b = p.b;
        e.velocityA = BodyVelocity(p.bodyA);
        e.velocityB = BodyVelocity(p.bodyB);
        e.count = std::min(manifold->getNumContacts(), 4);
        for (int k = 0; k < e.count; ++k) {
            const btManifoldPoint& cp = manifold->getContactPoint(k);
            glm::vec3 normal = ToGlm(cp.m_normalWorldOnB);  // from body1 towards body0
            if (swapped) normal = -normal;                  // keep it from e.b towards e.a
            e.points[k].point = (ToGlm(cp.getPositionWorldOnA()) + ToGlm(cp.getPositionWorldOnB())) * 0.5f;
            e.points[k].normal = normal;
            e.points[k].separation = cp.getDistance();
        }
        events.push_back(e);
    }

    stepPairs.clear();
    std::merge(kept.begin(), kept.end(), found.begin(), found.end(), std::back_inserter(stepPairs), Pair::KeyLess);
    for (const Pair& p : pairs)
        if (p.trigger && !std::binary_search(stepPairs.begin(), stepPairs.end(), p, Pair::KeyLess)) {
            ContactEvent e;
            e.type = ContactEvent::Type::TriggerExit;
            e.a = p.a;
            e.b = p.b;
            events.push_back(e);
        }
    pairs.swap(stepPairs);
}

void PhysicsWorld::Impl::Dispatch() {
    // Handlers may add or remove volumes (and so contact events of their own); walk by index.
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy, which stays readable if the list changes while handlers run.
        const ContactEvent e = events[i];
        auto* a = static_cast<Collider*>(HandleRegistry::Resolve(e.a));
        auto* b = static_cast<Collider*>(HandleRegistry::Resolve(e.b));
        // If either volume has gone since the event was recorded, neither side hears of it.
        if (!a || !b) continue;
        switch (e.type) {
        case ContactEvent::Type::TriggerEnter:
            Deliver(a->gameObject(), [&](Component& c) { c.OnTriggerEnter(*b); });
            // The first side's handlers may have destroyed either volume, so both are looked up
            // again before the second side is called.
            if (HandleRegistry::Resolve(e.b) && HandleRegistry::Resolve(e.a))
                Deliver(b->gameObject(), [&](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case ContactEvent::Type::TriggerExit:
            Deliver(a->gameObject(), [&](Component& c) { c.OnTriggerExit(*b); });
            if (HandleRegistry::Resolve(e.b) && HandleRegistry::Resolve(e.a))
                Deliver(b->gameObject(), [&](Component& c) { c.OnTriggerExit(*a); });
            break;
        case ContactEvent::Type::CollisionEnter: {
            Collision seenByA;
            seenByA.collider = b;
            seenByA.gameObject = &b->gameObject();
            seenByA.rigidbody = b->AttachedRigidbody();
            // With a moving at 3 and b at -2 along x, a sees 5 and b sees -5.
            seenByA.relativeVelocity = e.velocityA - e.velocityB;
            seenByA.contactCount = e.count;
            for (int k = 0; k < e.count; ++k) seenByA.contacts[size_t(k)] = e.points[k];
            Deliver(a->gameObject(), [&](Component& c) { c.OnCollisionEnter(seenByA); });
            if (!HandleRegistry::Resolve(e.b) || !HandleRegistry::Resolve(e.a)) break;
            // Points and separations are the same for both sides. The other volume, the velocity
            // and the normals are turned round, so that each side's normals point towards itself.
            Collision seenByB = seenByA;
            seenByB.collider = a;
            seenByB.gameObject = &a->gameObject();
            seenByB.rigidbody = a->AttachedRigidbody();
            seenByB.relativeVelocity = -seenByA.relativeVelocity;
            for (int k = 0; k < e.count; ++k) seenByB.contacts[size_t(k)].normal = -e.points[k].normal;
            Deliver(b->gameObject(), [&](Component& c) { c.OnCollisionEnter(seenByB); });
            break;
        }
        }
    }
    events.clear();
}

}  // namespace engine

// ---- queries ----

namespace engine {

namespace {

bool QueryAccepts(const btCollisionObject* o, uint32_t layerMask, QueryTriggerInteraction triggers) {
    ColliderBody* b = BodyOf(o);
    if (!b) return false;
    if (!(layerMask & (1u << (b->owner->layer & 31)))) return false;
    if (triggers == QueryTriggerInteraction::Ignore && b->trigger) return false;
    return true;
}

// Puts the engine's layer and trigger rules in place of Bullet's group test; the base class
// remembers the nearest hit.
struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, uint32_t mask, QueryTriggerInteraction t)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    uint32_t mask;
    QueryTriggerInteraction triggers;
};

/// Every hit, into a caller-owned list (Bullet's own all-hits callback allocates per query).
struct EveryRay final : btCollisionWorld::RayResultCallback {
    EveryRay(const glm::vec3& from, const glm::vec3& dir, float length, uint32_t mask, QueryTriggerInteraction t,
             std::vector<RaycastHit>& out)
        : from(from), dir(dir), length(length), mask(mask), triggers(t), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        RaycastHit hit;
        hit.collider = BodyOf(r.m_collisionObject)->collider;
        // The fraction is a share of the whole ray: 0.25 of a ray 40 long is a distance of 10.
        hit.distance = r.m_hitFraction * length;
        hit.point = from + dir * hit.distance;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = ToGlm(n);
        // Normals are turned against the ray, so a triangle hit from behind also faces the ray's
        // origin.
        if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
        // A compound or mesh reports one hit per part; keep the nearest per volume.
        for (RaycastHit& h : out)
            if (h.collider == hit.collider) {
                if (hit.distance < h.distance) h = hit;
                return m_closestHitFraction;
            }
        out.push_back(hit);
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
    glm::vec3 from, dir;
    float length;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<RaycastHit>& out;
};

struct SphereContacts final : btCollisionWorld::ContactResultCallback {
    SphereContacts(const btCollisionObject* self, uint32_t mask, QueryTriggerInteraction t, std::vector<Collider*>& out)
        : self(self), mask(mask), triggers(t), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != self && QueryAccepts(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are still a little apart; only touching or overlapping
        // ones count.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the report. A volume may also report several points,
        // so it is looked for in the list before it is added.
        const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderBody* b = BodyOf(other);
        if (b && std::find(out.begin(), out.end(), b->collider) == out.end()) out.push_back(b->collider);
        return 0;
    }
    const btCollisionObject* self;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*>& out;
};

/// Walks the broadphase around a sphere and keeps every volume it touches: boxes, spheres and
/// capsules by the exact tests, other shapes by Bullet's contact test of the pair.
struct SphereWalk final : btBroadphaseAabbCallback {
    SphereWalk(btCollisionWorld& world, const btVector3& centre, btScalar radius, uint32_t mask,
               QueryTriggerInteraction triggers, std::vector<Collider*>& out)
        : world(world), centre(centre), radius(radius), mask(mask), triggers(triggers), out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!QueryAccepts(object, mask, triggers)) return true;
        switch (SphereAgainstShape(*object->getCollisionShape(), object->getWorldTransform(), centre, radius)) {
        case ShapeOverlapResult::Touching: Keep(object); break;
        case ShapeOverlapResult::NotHandled: {
            btSphereShape sphere(radius);
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            SphereContacts contacts(&probe, mask, triggers, out);
            world.contactPairTest(&probe, object, contacts);
            break;
        }
        case ShapeOverlapResult::Apart: break;
        }
        return true;
    }
    void Keep(const btCollisionObject* object) {
        Collider* c = BodyOf(object)->collider;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    btCollisionWorld& world;
    btVector3 centre;
    btScalar radius;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*>& out;
};

// The default distance is infinite, but a ray needs a finite end point, so longer rays are cut to
// this length.
constexpr float kLongestRay = 1e5f;

/// Walks the broadphase along a ray and hands every hit to `result`: boxes, spheres and capsules
/// by the exact tests, other shapes by Bullet's own.
struct RayWalk final : btBroadphaseRayCallback {
    RayWalk(const glm::vec3& origin, const glm::vec3& dir, float length, btCollisionWorld::RayResultCallback& result)
        : from(ToBt(origin)), to(ToBt(origin + dir * length)), dir(ToBt(dir)), length(length), result(result) {
        for (int i = 0; i < 3; ++i) {
            // These fields feed Bullet's test of the ray against bounds. An axis along which the
            // ray does not move gets a huge value in place of a division by zero, and the signs
            // tell which side of a box is met first. As `dir` has unit length, `m_lambda_max` is
            // simply the ray's length.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing is nearer than fraction 0, so the remaining volumes need no test. EveryRay
        // leaves its fraction at 1 and is never cut short here.
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btTransform& place = object->getWorldTransform();
        btScalar distance;
        btVector3 normal;
        switch (RayAgainstShape(*object->getCollisionShape(), place, from, dir, length, distance, normal)) {
        case ShapeRayResult::Hit:
            // The nearest-hit callback takes what it is given as the new nearest, so farther hits
            // have to be held back here. The `true` below says that the normal is already in world
            // space.
            if (btScalar fraction = distance / length; fraction < result.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
                result.addSingleResult(hit, true);
            }
            break;
        case ShapeRayResult::NotHandled:
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), object,
                                            object->getCollisionShape(), place, result);
            break;
        case ShapeRayResult::Miss: break;
        }
        return true;
    }
    btVector3 from, to, dir;
    btScalar length;
    btCollisionWorld::RayResultCallback& result;
};

// The broadphase picks volumes by their bounds and `walk` tests their shapes. `dir` must have unit
// length, since distances and fractions are converted by `length` alone.
void CastRay(btBroadphaseInterface& broadphase, const glm::vec3& origin, const glm::vec3& dir, float length,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(origin, dir, length, result);
    broadphase.rayTest(walk.from, walk.to, walk);
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    float len = glm::length(direction);
    // Written as negations so that NaN is turned away along with zero and negative values. `hit`
    // is left as it was when there is no result.
    if (!(len > 0) || !(maxDistance > 0)) return false;
    if (impl_->syncedFrame != Time::FrameCount()) SyncTransforms();
    glm::vec3 dir = direction / len;
    float length = std::min(maxDistance, kLongestRay);
    NearestRay cb(ToBt(origin), ToBt(origin + dir * length), layerMask, triggers);
    CastRay(impl_->broadphase, origin, dir, length, cb);
    if (!cb.hasHit()) return false;
    hit.collider = BodyOf(cb.m_collisionObject)->collider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    if (glm::dot(hit.normal, dir) > 0) hit.normal = -hit.normal;
    return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the checks, so a refused query leaves an empty list and no old hits.
    hits.clear();
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return 0;
    if (impl_->syncedFrame != Time::FrameCount()) SyncTransforms();
    glm::vec3 dir = direction / len;
    float length = std::min(maxDistance, kLongestRay);
    EveryRay cb(origin, dir, length, layerMask, triggers, hits);
    CastRay(impl_->broadphase, origin, dir, length, cb);
    for (RaycastHit& h : hits) h.normal = glm::normalize(h.normal);
    // Hits arrive in the order of the broadphase walk, which is not by distance.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return int(hits.size());
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    out.clear();
    if (!(radius > 0)) return 0;
    if (impl_->syncedFrame != Time::FrameCount()) SyncTransforms();
    SphereWalk walk(impl_->world, ToBt(center), radius, layerMask, triggers, out);
    const btVector3 reach(radius, radius, radius);
    impl_->broadphase.aabbTest(walk.centre - reach, walk.centre + reach, walk);
    return int(out.size());
}

}  // namespace engine
