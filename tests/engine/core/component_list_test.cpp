/*
 * Checks that a list of slotted items can be changed while it is being walked. A fixture owns the
 * items, adds them all to the list and offers a walk that returns the names it met as one string,
 * so a test can state an order as text such as "acdb". A table of changes made in mid-walk is run
 * against it, followed by refused calls, changes outside a walk and copied slots. Slot indexes are
 * compared too, since they have to follow when gaps close.
 */
#include "engine/core/ComponentList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::ComponentList;
using engine::ListSlot;

namespace {

struct Item {
    std::string name;
    ListSlot slot;
};

struct Fixture {
    std::vector<Item> items;  // fixed size: the list holds pointers into it
    ComponentList<Item> list;

    explicit Fixture(std::initializer_list<const char*> names) {
        for (const char* n : names) items.push_back({n, {}});
        // Adding waits until every item is in place: a push_back can reallocate the vector, which
        // would leave the list with pointers into the old storage.
        for (Item& i : items) list.Add(i, i.slot);
    }
    Item& operator[](const std::string& name) {
        for (Item& i : items)
            if (i.name == name) return i;
        throw std::out_of_range(name);
    }
    std::string Walk(const std::function<void(Item&)>& during = {}) {
        std::string seen;
        list.ForEach([&](Item& i) {
            // The name is noted before the callback runs, so an item that removes itself still
            // shows in this walk, as b does in "abcd".
            seen += i.name;
            if (during) during(i);
        });
        return seen;
    }
};

TEST(ComponentList, ItemsJoiningAndLeavingDuringAWalk) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, Item&)> during;  // run on each item as it is walked
        const char* walked;
        const char* next;  // the walk after
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](Fixture&, Item&) {}, "abcd", "abcd"},
        {"the current item leaves",
         [](Fixture& f, Item& i) {
             if (i.name == "b") f.list.Remove(i.slot);
         },
         "abcd", "acd"},
        {"a later item leaves and is skipped",
         [](Fixture& f, Item& i) {
             if (i.name == "a") f.list.Remove(f["c"].slot);
         },
         "abd", "abd"},
        {"an earlier item leaves",
         [](Fixture& f, Item& i) {
             if (i.name == "c") f.list.Remove(f["a"].slot);
         },
         "abcd", "bcd"},
        {"a joiner waits for the next walk",
         [](Fixture& f, Item& i) {
             if (i.name == "b") f.list.Add(f["e"], f["e"].slot);
         },
         "abcd", "abcde"},
        {"one that leaves and joins again waits at the end",
         [](Fixture& f, Item& i) {
             if (i.name == "a") {
                 f.list.Remove(f["b"].slot);
                 f.list.Add(f["b"], f["b"].slot);
             }
         },
         "acd", "acdb"},
        {"every item leaves",
         [](Fixture& f, Item& i) {
             if (i.name == "a")
                 for (Item& each : f.items) f.list.Remove(each.slot);
         },
         "a", ""},
        {"a nested walk does not close the list up under the outer one",
         [](Fixture& f, Item& i) {
             if (i.name != "a") return;
             f.list.Remove(f["b"].slot);
             // This walk ends while the outer one is still at a. If it closed b's gap, c and d
             // would move down one place and the outer walk could step past one of them.
             f.Walk();
             f.list.Remove(f["c"].slot);
         },
         "ad", "ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f{"a", "b", "c", "d", "e"};
        // e stays in the vector but starts outside the list, so the joiner case can add it without
        // growing the vector.
        f.list.Remove(f["e"].slot);
        EXPECT_EQ(f.Walk([&](Item& i) { c.during(f, i); }), c.walked);
        EXPECT_EQ(f.Walk(), c.next);
        EXPECT_EQ(f.list.Count(), std::string(c.next).size());
        for (Item& i : f.items) {
            EXPECT_EQ(i.slot.InList(), std::string(c.next).find(i.name) != std::string::npos) << i.name;
            if (i.slot.InList()) {
                // Names are one letter long, so a place in the text is an index: in "acdb", b must
                // hold 3.
                EXPECT_EQ(i.slot.index, int(std::string(c.next).find(i.name))) << i.name;
            }
        }
    }
}

TEST(ComponentList, JoiningTwiceOrLeavingWhenOutOrFromAnotherListChangesNothing) {
    Fixture f{"a", "b"};
    EXPECT_FALSE(f.list.Add(f["a"], f["a"].slot));
    EXPECT_TRUE(f.list.Remove(f["b"].slot));
    EXPECT_FALSE(f.list.Remove(f["b"].slot));
    EXPECT_EQ(f.Walk(), "a");
    EXPECT_EQ(f.list.Count(), 1u);

    Fixture other{"x", "y"};
    // x and a each hold index 0 in their own list, so the index alone cannot decide; Remove has to
    // notice that the entry there belongs to another slot.
    EXPECT_FALSE(f.list.Remove(other["x"].slot)) << "its index is in range here";
    EXPECT_FALSE(f.list.Remove(other["y"].slot)) << "its index is past the end here";
    EXPECT_EQ(f.Walk(), "a");
    EXPECT_EQ(other.Walk(), "xy");
}

TEST(ComponentList, LeaversOutsideAWalkCloseUpWithoutOne) {
    // A list that is only queried (the cameras) must not grow with every enable and disable.
    Fixture f{"a", "b"};
    for (int n = 0; n < 100; ++n) {
        f.list.Remove(f["a"].slot);
        f.list.Add(f["a"], f["a"].slot);
    }
    // Read before any walk, so the calls above must have closed the gaps themselves. If gaps
    // stayed, each round would push a one place further, up to index 101, and b would still be at
    // 1.
    EXPECT_EQ(f["b"].slot.index, 0);
    EXPECT_EQ(f["a"].slot.index, 1);
    const auto& constList = f.list;
    std::string seen;
    constList.ForEach([&](const Item& i) { seen += i.name; });
    EXPECT_EQ(seen, "ba");
    EXPECT_EQ(constList.Find([](const Item& i) { return i.name == "a"; }), &f["a"]);
}

TEST(ComponentList, ACopiedSlotIsOutOfTheList) {
    Fixture f{"a"};
    Item copy = f["a"];
    EXPECT_FALSE(copy.slot.InList());
    EXPECT_TRUE(f.list.Add(copy, copy.slot));
    EXPECT_EQ(f.list.Count(), 2u);
}

}  // namespace
