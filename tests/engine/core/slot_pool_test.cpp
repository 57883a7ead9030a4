/*
 * Checks a pool whose ids pair a slot's index with a generation. Giving a slot up changes its
 * generation, so an old id finds nothing even when its index is in use again. Release allows reuse
 * at once, while Retire only makes the id stale and leaves the slot waiting for Free.
 */
#include "engine/core/SlotPool.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using engine::SlotId;
using engine::SlotPool;

namespace {

TEST(SlotPool, AStaleIdFindsNothingAlsoOnceItsSlotIsTakenAgain) {
    SlotPool<std::string> pool;
    EXPECT_EQ(pool.Find(SlotId{}), nullptr);
    const SlotId a = pool.Acquire("a");
    ASSERT_NE(pool.Find(a), nullptr);
    EXPECT_EQ(*pool.Find(a), "a");
    EXPECT_EQ(pool.Find(SlotId{a.index + 1, a.generation}), nullptr) << "past the end";

    pool.Release(a);
    EXPECT_EQ(pool.Find(a), nullptr);
    const SlotId b = pool.Acquire("b");
    ASSERT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_EQ(*pool.Find(b), "b");
    EXPECT_EQ(pool.TakenCount(), 1u);
}

TEST(SlotPool, ARetiredSlotGoesStaleAtOnceButIsReusedOnlyOnceFreed) {
    SlotPool<int> pool;
    const SlotId a = pool.Acquire(1);
    pool.Retire(a.index);
    pool.Retire(a.index);  // twice is once
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_EQ(pool[a.index], 1) << "the value stays until the slot is freed and taken";
    const SlotId b = pool.Acquire(2);
    // The retired slot is not yet free, so the second value has to go elsewhere.
    EXPECT_NE(b.index, a.index);
    pool.Free(a.index);
    const SlotId c = pool.Acquire(3);
    EXPECT_EQ(c.index, a.index);
    EXPECT_EQ(c.generation, a.generation + 1);
    EXPECT_EQ(*pool.Find(b), 2);
    EXPECT_EQ(*pool.Find(c), 3);
}

TEST(SlotPool, AStablePoolKeepsItsSlotsInPlaceAsItGrows) {
    SlotPool<int, std::deque> pool;
    const SlotId first = pool.Acquire(7);
    // A deque does not move its elements when it grows at the end, so this reference must survive
    // 10000 more slots.
    int& kept = pool[first.index];
    for (int i = 0; i < 10000; ++i) pool.Acquire(i);
    EXPECT_EQ(&kept, pool.Find(first));
    kept = 8;
    EXPECT_EQ(*pool.Find(first), 8);
}

}  // namespace
