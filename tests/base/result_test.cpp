/*
 * Checks both outcomes of base::Result, value and error, for plain, string, move-only and void
 * results.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

base::Result<int> half(int n) {
    if (n % 2 != 0) {
        return base::Error{std::to_string(n) + " is odd"};
    }
    return n / 2;
}

TEST(Result, HoldsEitherTheValueOrTheError) {
    const base::Result<int> even = half(8);
    ASSERT_TRUE(even);
    EXPECT_EQ(*even, 4);

    const base::Result<int> odd = half(7);
    ASSERT_FALSE(odd.ok());
    EXPECT_EQ(odd.error().message, "7 is odd");
}

TEST(Result, AStringValueIsNotTakenForAnError) {
    // Error is built from a string too, so this pins that a bare string lands on the value side.
    const base::Result<std::string> text = std::string("fine");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 4U);
}

TEST(Result, MovesOutAValueThatCannotBeCopied) {
    base::Result<std::unique_ptr<int>> boxed = std::make_unique<int>(3);
    // The cast to an rvalue lets value() give up the unique_ptr; copying it out would not compile.
    const std::unique_ptr<int> taken = std::move(boxed).value();
    EXPECT_EQ(*taken, 3);
}

TEST(Result, AStepWithoutAValueSucceedsOrSaysWhy) {
    // Default construction means success here, as there is no value to supply.
    const base::Result<void> done;
    EXPECT_TRUE(done);
    const base::Result<void> failed = base::Error{"disk full"};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "disk full");
}

}  // namespace
