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

namespace engine {

namespace {

ColliderBody* BodyOf(const btCollisionObject* o) { return o ? static_cast<ColliderBody*>(o->getUserPointer()) : nullptr; }

/// Pairs the broadphase may make: the layer matrix, no pairs inside one object, and none between
/// two volumes that neither move by physics nor report overlaps.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ColliderBody* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        ColliderBody* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        GameObject& ga = a->collider->gameObject();
        GameObject& gb = b->collider->gameObject();
        if (&ga == &gb) return false;
        if (!(world->LayerMask(ga.layer) & (1u << (gb.layer & 31)))) return false;
        if (!a->dynamic && !b->dynamic && !a->trigger && !b->trigger) return false;
        return true;
    }
};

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
    bool operator<(const Pair& o) const { return KeyLess(*this, o) || (Same(o) && manifold < o.manifold); }
    bool Same(const Pair& o) const { return a == o.a && b == o.b; }
};

/// Marks both volumes of every manifold Bullet makes, clears or lets go of: their pairs are read
/// again after the step, even when both sleep.
struct ContactDispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    static void Touch(const btCollisionObject* o) {
        if (ColliderBody* b = BodyOf(o)) b->contactsChanged = true;
    }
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
    rb = b.collider->AttachedRigidbody();
    b.attached = rb ? rb->GetHandleId() : HandleId{};
    return rb;
}

template <class Fn>
void Deliver(GameObject& object, Fn&& fn) {
    // Index on purpose: a handler may add components.
    const auto& components = object.Components();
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

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    ContactDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{dispatcher, broadphase, solver, configuration};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderBody>> bodies;
    std::vector<Pair> pairs, stepPairs;
    std::vector<Pair> kept, found, fresh;  // Collect's working lists, kept for their capacity
    std::vector<ContactEvent> events;
    uint64_t syncedFrame = ~0ull;

    void Build(ColliderBody& b);
    void Destroy(ColliderBody& b);
    void Sync(ColliderBody& b, float dt);
    void Collect();
    void Dispatch();

    /// The body of a volume by its handle; null once the volume is gone.
    static ColliderBody* LiveBody(HandleId collider) {
        auto* c = static_cast<Collider*>(HandleRegistry::Resolve(collider));
        return c ? c->body : nullptr;
    }
    static glm::vec3 BodyVelocity(const ColliderBody* body) {
        return body && body->rigidbody ? body->rigidbody->velocityBeforeStep : glm::vec3(0);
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
}

PhysicsWorld::~PhysicsWorld() {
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
    impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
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
    std::erase_if(impl_->pairs, [&](const Pair& p) { return p.a == id || p.b == id; });
    size_t index = body->index;
    auto& list = impl_->bodies;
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
    impl_->Destroy(*collider.body);
    impl_->Build(*collider.body);
}

void PhysicsWorld::RebuildObject(GameObject& object) {
    for (auto& b : impl_->bodies)
        if (&b->collider->gameObject() == &object) {
            impl_->Destroy(*b);
        }
    for (auto& b : impl_->bodies)
        if (&b->collider->gameObject() == &object) impl_->Build(*b);
}

void PhysicsWorld::Impl::Destroy(ColliderBody& b) {
    if (b.object) world.removeRigidBody(b.object.get());
    if (b.rigidbody && b.rigidbody->carrier == b.collider) b.rigidbody->carrier = nullptr;
    b.rigidbody = nullptr;
    b.object.reset();
    b.outer.reset();
    b.inner.reset();
    b.triangles.reset();
}

void PhysicsWorld::Impl::Build(ColliderBody& b) {
    Collider& c = *b.collider;
    Transform& t = c.transform();
    Rigidbody* rb = c.AttachedRigidbody();
    b.attached = rb ? rb->GetHandleId() : HandleId{};
    b.placed = ~0u;  // placed again by the next sync
    ShapeDesc desc;
    b.described = c.Describe(desc);
    b.shape = desc;
    b.center = c.center;
    if (!b.described) return;

    if (rb && rb->IsActiveAndEnabled() && (!rb->carrier || rb->carrier == &c)) {
        rb->carrier = &c;
        b.rigidbody = rb;
    }
    b.kinematic = b.rigidbody && b.rigidbody->isKinematic;
    b.dynamic = b.rigidbody && !b.rigidbody->isKinematic;
    b.trigger = c.isTrigger;
    b.mass = b.rigidbody ? b.rigidbody->mass : 0;
    b.gravity = b.rigidbody ? b.rigidbody->useGravity : true;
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
        local.setOrigin(ToBt(c.center * s));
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
    b.object = std::make_unique<btRigidBody>(info);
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
        o.setDamping(std::clamp(b.rigidbody->drag * 0.02f, 0.0f, 1.0f), std::clamp(b.rigidbody->angularDrag, 0.0f, 1.0f));
        if (!b.gravity) o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    world.addRigidBody(&o, 1, -1);
    if (b.dynamic) o.setGravity(b.gravity ? world.getGravity() : btVector3(0, 0, 0));
    if (!b.dynamic && !b.kinematic && !b.trigger) o.setActivationState(ISLAND_SLEEPING);
    b.kinematicVelocity = glm::vec3(0);
    b.contactsChanged = true;
    if (b.rigidbody) b.rigidbody->velocityBeforeStep = glm::vec3(0);
}

void PhysicsWorld::Impl::Sync(ColliderBody& b, float dt) {
    Collider& c = *b.collider;
    Transform& t = c.transform();
    // A transform that kept its world version has the placement and scale the volume has.
    const uint32_t placed = t.WorldVersion();
    const bool moved = placed != b.placed;
    // The body this volume carries is the one FindRigidbody would find, unless it is going.
    Rigidbody* rb = b.rigidbody && !b.rigidbody->IsDestroyQueued() ? b.rigidbody : FindRigidbody(b);
    bool carries = rb && rb->IsActiveAndEnabled() && (rb->carrier == &c || !rb->carrier);
    bool wantKinematic = carries && rb->isKinematic, wantDynamic = carries && !rb->isKinematic;
    // The placement of a volume without a parent is its local one: no calls to work it out.
    const bool root = t.Parent() == nullptr;
    ShapeDesc shape;
    const bool described = c.Describe(shape);
    if (c.isTrigger != b.trigger || wantKinematic != b.kinematic || wantDynamic != b.dynamic ||
        (moved && glm::abs(root ? t.LocalScale() : t.LossyScale()) != b.scale) || described != b.described ||
        (described && (shape != b.shape || c.center != b.center))) {
        Destroy(b);
        Build(b);
        return;
    }
    if (!b.object) return;
    btRigidBody& o = *b.object;
    if (b.dynamic) {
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
        }
    }
    if (moved) {
        const glm::vec3 p = root ? t.LocalPosition() : t.Position();
        const glm::quat q = root ? t.LocalRotation() : t.Rotation();
        if (p != b.lastPosition || q != b.lastRotation) {
            btTransform placement(ToBt(q), ToBt(p));
            o.setWorldTransform(placement);
            o.setInterpolationWorldTransform(placement);
            if (b.dynamic) o.activate(true);
            world.updateSingleAabb(&o);
            b.contactsChanged = true;
            b.lastPosition = p;
            b.lastRotation = q;
        }
        b.placed = placed;
    }
    if (dt <= 0) return;
    // Measured from the last step, not the last sync: a query between two steps brings the volume
    // up to date without hiding its move from the step.
    if (b.kinematic) {
        b.kinematicVelocity = (b.lastPosition - b.stepPosition) / dt;
        o.setLinearVelocity(ToBt(b.kinematicVelocity));
    }
    b.stepPosition = b.lastPosition;
}

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < impl_->bodies.size(); ++i) impl_->Sync(*impl_->bodies[i], 0);
    impl_->syncedFrame = Time::FrameCount();
}

void PhysicsWorld::StepSimulation(float dt) {
    Impl& m = *impl_;
    if (m.bodies.empty()) {  // every engine has a world; an empty one costs nothing (no pairs are left either)
        ++stepCount_;
        m.syncedFrame = Time::FrameCount();
        return;
    }
    for (size_t i = 0; i < m.bodies.size(); ++i) {
        ColliderBody* b = m.bodies[i].get();
        if (i + 1 < m.bodies.size()) {
            // The walk is bound by memory: bring in the next volume's component, object and body.
            const ColliderBody* next = m.bodies[i + 1].get();
            __builtin_prefetch(next->collider);
            __builtin_prefetch(&next->collider->transform());
            __builtin_prefetch(next->rigidbody);
            __builtin_prefetch(next->object.get());
        }
        m.Sync(*b, dt);
        if (!b->object) continue;
        b->sleptBefore = !b->object->isActive();
        if (!b->rigidbody) continue;
        b->rigidbody->velocityBeforeStep = b->dynamic ? ToGlm(b->object->getLinearVelocity()) : b->kinematicVelocity;
    }
    m.world.stepSimulation(dt, 0, dt);
    ++stepCount_;
    bool allQuiet = true;
    for (auto& b : m.bodies) {
        b->quiet = b->object && b->sleptBefore && !b->object->isActive() && !b->contactsChanged;
        b->contactsChanged = false;
        allQuiet = allQuiet && b->quiet;
        if (!b->dynamic || !b->object || !b->object->isActive()) continue;
        const btTransform& placement = b->object->getWorldTransform();
        Transform& t = b->collider->transform();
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
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        ColliderBody* a = BodyOf(manifold->getBody0());
        ColliderBody* b = BodyOf(manifold->getBody1());
        if (!a || !b || (a->quiet && b->quiet)) continue;
        bool trigger = a->trigger || b->trigger;
        float nearest = manifold->getContactPoint(0).getDistance();
        float pushed = 0;
        for (int k = 0; k < points; ++k) {
            nearest = std::min(nearest, manifold->getContactPoint(k).getDistance());
            pushed = std::max(pushed, manifold->getContactPoint(k).getAppliedImpulse());
        }
        // Triggers report true overlaps. Solid contacts count within Bullet's contact margin, or
        // when the solver pushed the bodies apart (a fast body is stopped before it touches).
        if (trigger ? nearest >= 0 : (nearest > 0.01f && pushed <= 0)) continue;
        if (a->id.Key() > b->id.Key()) std::swap(a, b);
        found.push_back(Pair{a->id, b->id, a, b, trigger, i});
    }
    // One entry per pair, from its first manifold.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(), [](const Pair& x, const Pair& y) { return x.Same(y); }), found.end());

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
        const ContactEvent e = events[i];
        auto* a = static_cast<Collider*>(HandleRegistry::Resolve(e.a));
        auto* b = static_cast<Collider*>(HandleRegistry::Resolve(e.b));
        if (!a || !b) continue;
        switch (e.type) {
        case ContactEvent::Type::TriggerEnter:
            Deliver(a->gameObject(), [&](Component& c) { c.OnTriggerEnter(*b); });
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
            seenByA.relativeVelocity = e.velocityA - e.velocityB;
            seenByA.contactCount = e.count;
            for (int k = 0; k < e.count; ++k) seenByA.contacts[size_t(k)] = e.points[k];
            Deliver(a->gameObject(), [&](Component& c) { c.OnCollisionEnter(seenByA); });
            if (!HandleRegistry::Resolve(e.b) || !HandleRegistry::Resolve(e.a)) break;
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
    if (!(layerMask & (1u << (b->collider->gameObject().layer & 31)))) return false;
    if (triggers == QueryTriggerInteraction::Ignore && b->trigger) return false;
    return true;
}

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
        hit.distance = r.m_hitFraction * length;
        hit.point = from + dir * hit.distance;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = ToGlm(n);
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
        if (cp.getDistance() > 0) return 0;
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

constexpr float kLongestRay = 1e5f;

/// Walks the broadphase along a ray and hands every hit to `result`: boxes, spheres and capsules
/// by the exact tests, other shapes by Bullet's own.
struct RayWalk final : btBroadphaseRayCallback {
    RayWalk(const glm::vec3& origin, const glm::vec3& dir, float length, btCollisionWorld::RayResultCallback& result)
        : from(ToBt(origin)), to(ToBt(origin + dir * length)), dir(ToBt(dir)), length(length), result(result) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btTransform& place = object->getWorldTransform();
        btScalar distance;
        btVector3 normal;
        switch (RayAgainstShape(*object->getCollisionShape(), place, from, dir, length, distance, normal)) {
        case ShapeRayResult::Hit:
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

void CastRay(btBroadphaseInterface& broadphase, const glm::vec3& origin, const glm::vec3& dir, float length,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(origin, dir, length, result);
    broadphase.rayTest(walk.from, walk.to, walk);
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    float len = glm::length(direction);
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
    hits.clear();
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return 0;
    if (impl_->syncedFrame != Time::FrameCount()) SyncTransforms();
    glm::vec3 dir = direction / len;
    float length = std::min(maxDistance, kLongestRay);
    EveryRay cb(origin, dir, length, layerMask, triggers, hits);
    CastRay(impl_->broadphase, origin, dir, length, cb);
    for (RaycastHit& h : hits) h.normal = glm::normalize(h.normal);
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
