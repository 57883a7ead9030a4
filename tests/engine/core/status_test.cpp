/*
 * Checks a status type that is ok, failed, partial or in progress, and a result type that pairs
 * such a status with a value. A table runs each kind of status through every predicate, then
 * context text is added to messages, and finally results are read with and without a value. The
 * cases also fix what happens with empty messages and with context added to a success.
 */
#include "engine/core/Status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Result;
using engine::Status;

TEST(Status, EachKindAnswersOnlyItsOwnPredicate) {
    struct Case {
        Status status;
        Status::Code code;
        std::string message;
        int detail;
    };
    const Case cases[] = {
        {Status(), Status::Code::Ok, "", 0},
        {Status::Success(), Status::Code::Ok, "", 0},
        {Status::Failure("no such file", 2), Status::Code::Failed, "no such file", 2},
        {Status::PartlyDone("goal out of reach"), Status::Code::Partial, "goal out of reach", 0},
        {Status::Pending(), Status::Code::InProgress, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.status.GetCode(), c.code);
        EXPECT_EQ(c.status.IsOk(), c.code == Status::Code::Ok);
        // Only Ok converts to true, so a plain if treats partial and pending answers like
        // failures; callers that accept those have to ask for them by predicate.
        EXPECT_EQ(bool(c.status), c.code == Status::Code::Ok);
        EXPECT_EQ(c.status.IsFailed(), c.code == Status::Code::Failed);
        EXPECT_EQ(c.status.IsPartial(), c.code == Status::Code::Partial);
        EXPECT_EQ(c.status.IsInProgress(), c.code == Status::Code::InProgress);
        EXPECT_EQ(c.status.Message(), c.message);
        EXPECT_EQ(c.status.Detail(), c.detail);
    }
}

TEST(Status, ContextIsPrefixedOutwardsAndLeavesSuccessAlone) {
    Status read = Status::Failure("not a number");
    // Each call puts its text in front, so the innermost place is added first and the outermost
    // last.
    read.AddContext("enemies[3].hp").AddContext("scenes/game.json");
    EXPECT_EQ(read.Message(), "scenes/game.json: enemies[3].hp: not a number");
    EXPECT_TRUE(read.IsFailed());

    // The ": " separator appears only between two texts that are both non-empty.
    EXPECT_EQ(Status::Failure("").AddContext("scenes/game.json").Message(), "scenes/game.json");
    EXPECT_EQ(Status::Failure("why").AddContext("").Message(), "why");
    EXPECT_EQ(Status::Success().AddContext("scenes/game.json"), Status());
}

TEST(Result, HoldsAValueOrTheStatusSayingWhyNot) {
    Result<int> value = 7;
    EXPECT_TRUE(value.IsOk());
    ASSERT_TRUE(value.HasValue());
    EXPECT_EQ(*value, 7);
    EXPECT_EQ(value.ValueOr(1), 7);
    EXPECT_EQ(value.Message(), "");

    Result<int> failed = Status::Failure("unreadable", 13);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.HasValue());
    EXPECT_EQ(failed.ValueOr(1), 1);
    EXPECT_EQ(failed.GetStatus().Detail(), 13);
    failed.AddContext("save.db");
    EXPECT_EQ(failed.Message(), "save.db: unreadable");

    // A partial answer keeps what it has.
    Result<std::vector<int>> partial{std::vector<int>{1, 2}, Status::PartlyDone("stops short")};
    // Being ok and having a value are separate questions: this one is not ok and still holds two
    // elements, so HasValue decides whether it may be read.
    EXPECT_FALSE(partial.IsOk());
    EXPECT_TRUE(partial.GetStatus().IsPartial());
    ASSERT_TRUE(partial.HasValue());
    EXPECT_EQ(partial->size(), 2u);

    // The value can be taken out.
    Result<std::string> text = std::string("body");
    // The std::move selects Get on an rvalue, so the string can be moved out; the result should
    // not be read for its value afterwards.
    std::string taken = std::move(text).Get();
    EXPECT_EQ(taken, "body");
}
