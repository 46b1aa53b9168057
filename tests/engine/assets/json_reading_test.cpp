/*
 * Checks that JSON text and files either parse or fail with a LoadError naming the document, the
 * place and the problem. The first tests feed text straight to ParseJsonText, which throws, and to
 * ParseJsonSafely, which reports through its result instead. The later ones call ParseJsonFile on
 * paths made in a scratch folder, where the kind and size of a file can refuse it whatever its
 * content. Helpers turn the exception into a string, so one comparison covers the whole report.
 */
#include "engine/assets/JsonReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/LoadError.h"

namespace hl {
namespace {

std::string Arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each level adds the five characters {"a": so level n opens at column 5 * (n - 1) + 1. Level 257,
// the first one refused, therefore opens at column 1281.
std::string Objects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// Only LoadError is caught, so any other exception escapes and fails the test. Text that parses
// gives "(no error)", which matches none of the expected messages.
std::string LoadErrorOfText(const std::string& text) {
    try {
        ParseJsonText(text, "hostile.json");
    } catch (const LoadError& e) {
        return e.what();
    }
    return "(no error)";
}

// --- hostile text ------------------------------------------------------------------------------

TEST(JsonReading, HostileTextIsAnErrorWithItsPlaceNeverACrash) {
    struct Case {
        const char* name;
        // Two cases hold a NUL byte and pass their length, 7, explicitly; built from the bare
        // literal, the text would end at the NUL.
        std::string text;
        const char* message;  // the whole LoadError message, or its start
    };
    // Columns count from 1. In the case with brackets in a string, the first 304 characters hold
    // the outer array, the string and a comma; the outer array is level 1, so the 256th bracket
    // after them is level 257, at column 304 + 256 = 560. An overflowing number is placed at its
    // last character: 1e999 fills columns 12 to 16 of its line.
    const Case cases[] = {
        {"arrays a hundred thousand deep", Arrays(100'000),
         "hostile.json: line 1, column 257: invalid JSON: nested deeper than 256 arrays and objects"},
        {"objects a hundred thousand deep", Objects(100'000),
         "hostile.json: line 1, column 1281: invalid JSON: nested deeper than 256"},
        {"unclosed brackets a hundred thousand deep", std::string(100'000, '['),
         "hostile.json: line 1, column 257: invalid JSON: nested deeper than 256"},
        {"one level over the limit", Arrays(257), "hostile.json: line 1, column 257: invalid JSON: nested deeper"},
        {"brackets inside a string do not count", "[\"" + std::string(300, '[') + "\"," + Arrays(256) + "]",
         "hostile.json: line 1, column 560: invalid JSON: nested deeper"},
        {"a number beyond a double", "{\n  \"speed\": 1e999\n}",
         "hostile.json: line 2, column 16: invalid JSON: number overflow parsing '1e999'"},
        {"a negative number beyond a double", "[-1e999]", "hostile.json: line 1, column 7: invalid JSON: number overflow parsing '-1e999'"},
        {"an integer of four hundred digits", "[1" + std::string(400, '0') + "]",
         "hostile.json: line 1, column 402: invalid JSON: number overflow"},
        {"a number of a hundred thousand digits is quoted only in part", "[" + std::string(100'000, '7') + "]",
         "hostile.json: line 1, column 100001: invalid JSON: number overflow parsing '777"},
        {"an unclosed string of a hundred thousand bytes", "[\"" + std::string(100'000, 'x'),
         "hostile.json: line 1, column 100002: invalid JSON: syntax error while parsing value - invalid string: missing"},
        {"truncated text", "{\"kind\": \"Prefab\", \"root\": [1, 2",
         "hostile.json: line 1, column 32: invalid JSON: syntax error while parsing array - unexpected end of input"},
        {"invalid UTF-8", "{\"name\": \"\xff\xfe\"}", "hostile.json: line 1, column 11: invalid JSON: syntax error"},
        {"a NUL byte between values", std::string("[1,\0 2]", 7), "hostile.json: line 1, column 4: invalid JSON: syntax error"},
        {"a NUL byte in a string", std::string("[\"a\0b\"]", 7), "hostile.json: line 1, column 4: invalid JSON: syntax error"},
        {"empty text", "", "hostile.json: line 1, column 1: invalid JSON: syntax error"},
        {"text after the document", "{} {}", "hostile.json: line 1, column 4: invalid JSON: syntax error"},
    };
    for (const Case& c : cases) {
        const std::string message = LoadErrorOfText(c.text);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with the expected text.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        // The message must stay short even when the offending token is 100,000 characters long.
        EXPECT_LT(message.size(), 250u) << c.name;
    }
}

TEST(JsonReading, TheDeepestAllowedTextAndHugeFiniteNumbersRead) {
    EXPECT_TRUE(ParseJsonSafely(Arrays(256)));
    EXPECT_TRUE(ParseJsonSafely(Objects(256)));
    // These are finite values close to both ends of a double, then the largest unsigned and the
    // smallest signed 64-bit integers.
    JsonParseResult big = ParseJsonSafely("[1e308, -1e308, 18446744073709551615, -9223372036854775808]");
    ASSERT_TRUE(big) << big.problem;
    // Read back as an integer because a double cannot hold 2^64 - 1 and would round it to 2^64.
    EXPECT_EQ(big.value[2].get<std::uint64_t>(), 18446744073709551615u);
    // Beyond 64 bits an integer becomes a double, which still reads.
    EXPECT_TRUE(ParseJsonSafely("[18446744073709551616]"));
}

TEST(JsonReading, ARefusedTextLeavesNoHalfDocument) {
    // The overflow comes after the object, the array and two numbers have been read, so a partly
    // built value could exist by then. The bad number fills bytes 14 to 18, and the reported byte
    // is its last.
    JsonParseResult refused = ParseJsonSafely("{\"a\": [1, 2, 1e999]}");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.value.is_null());
    EXPECT_EQ(refused.byte, 18u);
}

// --- files -------------------------------------------------------------------------------------

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an earlier run with the same id left.
        dir = std::filesystem::temp_directory_path() / ("hl_json_files_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string LoadErrorOfFile(const std::filesystem::path& path) {
        try {
            ParseJsonFile(path, "shown.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "(no error)";
    }

    std::filesystem::path dir;
};

TEST_F(JsonFileTest, OnlyARegularFileWithinTheLimitIsRead) {
    std::filesystem::create_directories(dir / "folder.json");
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a loader
    // that simply opened it would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    // Sparse: a file one byte over the limit costs no disk and no time to make.
    { std::ofstream(dir / "huge.json") << ""; }
    std::filesystem::resize_file(dir / "huge.json", kMaxDataFileBytes + 1);
    // The link must be judged by what it points to, an endless device, while the message still
    // names the link.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");

    struct Case {
        std::filesystem::path path;
        std::string message;
    };
    const Case cases[] = {
        {dir / "folder.json", "shown.json: /: " + (dir / "folder.json").string() + " is a directory, not a file"},
        {"/dev/zero", "shown.json: /: /dev/zero is a device, not a file"},
        {dir / "zero.json", "shown.json: /: " + (dir / "zero.json").string() + " is a device, not a file"},
        {dir / "pipe.json", "shown.json: /: " + (dir / "pipe.json").string() + " is a named pipe, not a file"},
        {dir / "huge.json",
         "shown.json: /: the file is 16777217 bytes, more than the 16777216 allowed (the limit "
         "for a data file)"},
        {dir / "absent.json", "shown.json: /: file not found (looked for " + (dir / "absent.json").string() + ")"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadErrorOfFile(c.path), c.message) << c.path;

    // Exactly at the limit the size check passes, so the failure must now come from the parser.
    std::filesystem::resize_file(dir / "huge.json", kMaxDataFileBytes);
    EXPECT_NE(LoadErrorOfFile(dir / "huge.json").find("invalid JSON"), std::string::npos)
        << "a file at the limit is read (and its NUL bytes refused as JSON)";
}

}  // namespace
}  // namespace hl
