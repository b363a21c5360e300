/*
 * Checks that a carriage return and line feed become one newline even when split between writes,
 * and that a lone return, even the last before destruction, passes through unchanged.
 */
#include "host/capture/text_echo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host {
namespace {

TEST(TextEcho, TurnsDosLineEndsIntoHostOnesAcrossWrites) {
    std::ostringstream out;
    {
        TextEcho echo(out);
        echo.write("This program requires Microsoft Windows.");
        EXPECT_EQ(out.str(), "This program requires Microsoft Windows.");
        echo.write(".. Bullshit!\r");
        echo.write("\nnext\r\n");
        echo.write("a\rb\r");
    }
    EXPECT_EQ(out.str(), "This program requires Microsoft Windows... Bullshit!\nnext\na\rb\r");
}

}  // namespace
}  // namespace host
