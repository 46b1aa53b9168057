/*
 * Checks the window's geometry in two pure steps, fitting a default size to a usable area and
 * accepting a remembered rectangle only if a screen holds it, then round-trips a rectangle through
 * a JSON file in a per-process temporary directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WindowPlacement.h"

namespace hl::app {
namespace {

TEST(WindowPlacement, TheDefaultWindowFitsTheUsableAreaInPortrait) {
    struct Case {
        ScreenRect usable;
        int width, height;  // what must come out
    };
    const Case cases[] = {
        {{0, 0, 1920, 1160}, 540, 960},  // room enough: the size asked for
        {{0, 27, 1366, 741}, 375, 666},  // a 768-pixel laptop less its panel: 90% of the height
        {{0, 0, 500, 2000}, 450, 800},   // narrow: the width decides
    };
    for (const Case& c : cases) {
        const ScreenRect r = FitToScreen(540, 960, c.usable);
        EXPECT_EQ(r.w, c.width) << c.usable.h;
        EXPECT_EQ(r.h, c.height) << c.usable.h;
        EXPECT_TRUE(c.usable.Contains(r)) << "not within the usable area " << c.usable.h;
    }
}

TEST(WindowPlacement, TheLastPlaceIsKeptOnlyWhileAScreenStillHoldsIt) {
    const ScreenRect screens[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const ScreenRect onSecond{2000, 40, 540, 900};
    EXPECT_EQ(RestorablePlacement(onSecond, screens, 2), onSecond);
    EXPECT_FALSE(RestorablePlacement(onSecond, screens, 1));                        // the second screen was unplugged
    // 500 + 960 = 1460, past the first screen's 1080.
    EXPECT_FALSE(RestorablePlacement(ScreenRect{100, 500, 540, 960}, screens, 2));  // hangs off the bottom
    EXPECT_FALSE(RestorablePlacement(std::nullopt, screens, 2));
}

TEST(WindowPlacement, IsWrittenAndReadBackAndABadFileIsIgnored) {
    const auto dir = std::filesystem::temp_directory_path() / ("hl_placement_" + std::to_string(::getpid()));
    const auto file = dir / "state" / "window.json";
    // Nothing has created the directories yet, so saving must make them; the negative x must
    // survive too.
    ASSERT_TRUE(SavePlacement(file, {-20, 30, 500, 880}));
    EXPECT_EQ(LoadPlacement(file), (ScreenRect{-20, 30, 500, 880}));
    for (const char* text : {"", "{\"x\":1}", "[1,2,3,4]", "{\"x\":1,\"y\":2,\"width\":\"w\",\"height\":4}",
                             "{\"x\":1,\"y\":2,\"width\":1e12,\"height\":4}"}) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the load.
        std::ofstream(file) << text;
        EXPECT_FALSE(LoadPlacement(file)) << text;
    }
    EXPECT_FALSE(LoadPlacement(dir / "absent.json"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::app
