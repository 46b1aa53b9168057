// The error box's text: SDL's box on X11 does not break lines itself.
#include <gtest/gtest.h>

#include "app/sdl/ErrorBox.h"

namespace hl::sdl {
namespace {

TEST(ErrorBox, BreaksALongReasonAtSpacesAndKeepsTheTextsOwnBreaks) {
    struct Case {
        const char* text;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short", "short"},
        {"one two three four", "one two\nthree four"},
        {"first\n\nsecond line", "first\n\nsecond\nline"},
        {"a /very/long/path/that/fits/nowhere b", "a\n/very/long/path/that/fits/nowhere\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapForBox(c.text, 10), c.wrapped) << c.text;
}

}  // namespace
}  // namespace hl::sdl
