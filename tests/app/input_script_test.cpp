// Input scripts: what a line may say, and a bad line named by file and line number.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace hl::app {
namespace {

// The text mixes what the reader must pass over: a comment line, a blank line, leading spaces, a
// tab, a trailing comment, a carriage return and a last line without a newline.
TEST(InputScript, ReadsTimedTapsKeysAndDragsBetweenCommentsAndBlankLines) {
    InputScriptResult r = ParseInputScript(
        "# take the newcomer in\n"
        "\n"
        "12.5 tap 540 1700\n"
        "  20\tkey T   # the special task\r\n"
        "20 drag 540 1200 540 600\n"
        "30 tap 0 1919.5",
        "moves.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& c = r.script.commands;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, InputCommand::Kind::Tap);
    EXPECT_DOUBLE_EQ(c[0].at, 12.5);
    EXPECT_EQ(c[0].from, Vec2(540, 1700));
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, InputCommand::Kind::Key);
    EXPECT_EQ(c[1].key, "T");
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, InputCommand::Kind::Drag);
    EXPECT_EQ(c[2].from, Vec2(540, 1200));
    EXPECT_EQ(c[2].to, Vec2(540, 600));
    EXPECT_EQ(c[2].Text(), "drag 540 1200 540 600");
    // A coordinate just under the height of 1920 is accepted, and so is 0. Text() leaves out the
    // time and pads neither number with zeros.
    EXPECT_EQ(c[3].Text(), "tap 0 1919.5");
    EXPECT_TRUE(ParseInputScript("", "empty.txt").script.commands.empty());
}

TEST(InputScript, ABadLineIsNamedByFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap 540 1700", "the line must begin with a time in seconds (0 or more), got 'tap'"},
        {"-1 tap 540 1700", "the line must begin with a time in seconds (0 or more), got '-1'"},
        {"nan tap 540 1700", "the line must begin with a time in seconds (0 or more), got 'nan'"},
        {"5", "a command must follow the time: tap, key or drag"},
        {"5 click 540 1700", "unknown command 'click' (tap, key or drag)"},
        {"5 tap 540", "'tap' takes x and y, got 1 value"},
        {"5 tap 540 1700 3", "'tap' takes x and y, got 3 values"},
        {"5 tap 540 high", "'high' is not a number"},
        {"5 tap 1080 10", "x 1080 is off the 1080x1920 screen"},
        {"5 tap 10 -1", "y -1 is off the 1080x1920 screen"},
        {"5 drag 1 2 3", "'drag' takes x1 y1 x2 y2, got 3 values"},
        {"5 drag 1 2 3 2000", "y 2000 is off the 1080x1920 screen"},
        {"5 key", "'key' takes one key name, got 0 values"},
        {"5 key Left Shift", "'key' takes one key name, got 2 values"},
        {"1 tap 5 5", "time 1 comes before the line above it (2)"},
    };
    for (const Case& c : cases) {
        // The bad line goes in third, after a comment and a good tap at time 2, so the error must
        // start with moves.txt:3. Cases with a valid time use 5, which keeps the order check out
        // of the way, except the last: its 1 is less than 2 and trips that check.
        InputScriptResult r = ParseInputScript(std::string("# first\n2 tap 1 1\n") + c.line + "\n9 key T\n", "moves.txt");
        EXPECT_EQ(r.error, std::string("moves.txt:3: ") + c.error) << c.line;
        // One bad line voids the script: the good tap above it is not handed back either.
        EXPECT_TRUE(r.script.commands.empty()) << c.line;
    }
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    const auto dir = std::filesystem::temp_directory_path() / ("hl_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_EQ(LoadInputScript(dir / "absent.txt").error, (dir / "absent.txt").string() + ": it does not exist");
    EXPECT_EQ(LoadInputScript(dir).error, dir.string() + ": it is a directory, not a file");
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the load below reads it.
    std::ofstream(dir / "moves.txt") << "1 tap 2 3\n";
    InputScriptResult read = LoadInputScript(dir / "moves.txt");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.script.commands.size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::app
