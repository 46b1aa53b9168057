// The screenshot is put in place as an exported save is: only a new file or a regular file is
// written, whole, and success means the picture is on the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/gl/Screenshot.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/support/Files.h"

namespace hl::gl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

// Sends the same small picture to one kind of destination per case and checks the answer against
// what the disk holds afterwards. All but the device sit in one temporary directory under names of
// their own, and each path is made only when its turn comes. A refusal has to carry a reason and
// leave the entry's type unchanged; a success has to leave PNG bytes.
TEST(ScreenshotWrite, OnlyANewOrRegularFileIsWrittenAndEverythingElseIsLeftAsItWas) {
    const Pixels frame{2, 2, std::vector<std::uint8_t>(16, 200)};
    hl::testing::TempDirectory directory;
    const fs::path target = directory / "kept.txt";
    std::ofstream(target) << "kept";
    struct Case {
        const char* what;
        std::function<fs::path()> place;  // makes the path and answers it
        bool written;
    };
    const Case cases[] = {
        {"a new file", [&] { return directory / "new.png"; }, true},
        {"a regular file", [&] { std::ofstream(directory / "old.png") << "old"; return directory / "old.png"; }, true},
        {"an empty folder", [&] { fs::create_directory(directory / "shots"); return directory / "shots"; }, false},
        {"a link to a file", [&] { fs::create_symlink(target, directory / "link.png"); return directory / "link.png"; }, false},
        {"a FIFO", [&] { ::mkfifo((directory / "fifo.png").c_str(), 0600); return directory / "fifo.png"; }, false},
        {"a device that takes nothing", [] { return fs::path("/dev/full"); }, false},
        {"a folder that is not there", [&] { return directory / "missing" / "shot.png"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.place();
        // Read after place() has made the entry and without following links, so a link counts as a
        // link and a missing path as not found.
        const fs::file_type before = fs::symlink_status(path).type();
        const FileWriteResult written = WritePng(path, frame);
        EXPECT_EQ(static_cast<bool>(written), c.written) << written.reason;
        if (c.written) {
            // A PNG opens with one non-letter byte and then these three letters, hence offset 1.
            EXPECT_EQ(ReadBytes(path).substr(1, 3), "PNG");
        } else {
            EXPECT_FALSE(written.reason.empty());
            EXPECT_EQ(fs::symlink_status(path).type(), before) << "what was there is left as it was";
        }
    }
    // The link case points at this file: a write that followed the link would have replaced the
    // text.
    EXPECT_EQ(ReadBytes(target), "kept");
}

}  // namespace
}  // namespace hl::gl
