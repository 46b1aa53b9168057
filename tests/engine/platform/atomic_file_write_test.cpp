/*
 * Checks that WriteFileAtomically either puts the whole new text in place or refuses with a
 * reason, and that nothing beside the target changes. The table test prepares a target in a
 * temporary directory, takes a Snapshot, writes, and compares a second Snapshot with the expected
 * one. Since a Snapshot holds names, kinds, permission bits and contents, a leftover temporary
 * file or a link turned into a file shows up as a difference. The other two tests cover a folder
 * without write permission and a bare file name.
 */
#include "engine/platform/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/engine/store/TempDirectory.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// next step looks at the file.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Everything under `root` without following links: what each entry is, and a file's bytes and
// permission bits, so any change a write made beside its target shows up.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Sorted by relative path, so two snapshots compare equal whatever order the directory was
    // read in.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        std::string what;
        // Only regular files are opened. Reading a FIFO would wait for a writer, so special
        // entries are recorded by their type alone. The permission bits are printed in decimal:
        // mode 0640 appears as 416.
        if (S_ISLNK(info.st_mode)) what = "link -> " + fs::read_symlink(entry.path()).string();
        else if (S_ISREG(info.st_mode)) what = "file " + std::to_string(info.st_mode & 07777) + " " + FileText(entry.path());
        else if (S_ISDIR(info.st_mode)) what = "dir";
        else what = "special " + std::to_string(info.st_mode & S_IFMT);
        entries[fs::relative(entry.path(), root).string()] = what;
    }
    return entries;
}

bool MakeSocket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // Binding is what creates the entry in the file system, and closing the descriptor does not
    // remove it, so the socket file stays for the test.
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

struct TargetCase {
    const char* name;
    std::function<fs::path(const TempDirectory&)> prepare;  // makes what is there; returns the target
    bool written;
    const char* reason;  // part of the reason when refused
};

TEST(AtomicFileWrite, WritesOnlyARegularFileOrANewPathAndLeavesEverythingElseAsItWas) {
    // Shorter than the old content below, so overwriting in place without truncating would leave a
    // tail of old text behind.
    const std::string text = "{\"new\":true}";
    const TargetCase cases[] = {
        {"a new path", [](const TempDirectory& dir) { return dir / "save.json"; }, true, ""},
        {"an existing regular file",
         [](const TempDirectory& dir) {
             WriteText(dir / "save.json", "old text that is longer than the new one");
             // A newly created file would usually get other bits, such as 0600 or 0644, so finding
             // 0640 afterwards means they were carried over.
             fs::permissions(dir / "save.json", fs::perms(0640));
             return dir / "save.json";
         },
         true, ""},
        {"a symbolic link to a file",
         [](const TempDirectory& dir) {
             // The link's target lies in the same directory and so in the snapshot too, which
             // exposes a write that went through the link.
             WriteText(dir / "real.json", "the link's target");
             fs::create_symlink(dir / "real.json", dir / "save.json");
             return dir / "save.json";
         },
         false, "symbolic link"},
        {"a dangling symbolic link",
         [](const TempDirectory& dir) {
             // A check that follows links would take this for a new path, since nothing exists at
             // the far end.
             fs::create_symlink(dir / "nowhere.json", dir / "save.json");
             return dir / "save.json";
         },
         false, "symbolic link"},
        {"/dev/null", [](const TempDirectory&) { return fs::path("/dev/null"); }, false, "character device"},
        {"a FIFO",
         [](const TempDirectory& dir) {
             // Opening a FIFO for writing normally waits for a reader, and there is none here, so
             // an attempt to do so could hang the test.
             EXPECT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
             return dir / "pipe";
         },
         false, "FIFO"},
        {"a socket",
         [](const TempDirectory& dir) {
             EXPECT_TRUE(MakeSocket(dir / "sock"));
             return dir / "sock";
         },
         false, "socket"},
        {"a directory",
         [](const TempDirectory& dir) {
             fs::create_directory(dir / "save.json");
             WriteText(dir / "save.json" / "inside", "kept");
             return dir / "save.json";
         },
         false, "directory"},
        {"a folder that does not exist", [](const TempDirectory& dir) { return dir / "missing" / "save.json"; },
         false, "No such file or directory"},
        {"a path through a regular file",
         [](const TempDirectory& dir) {
             WriteText(dir / "plain", "not a folder");
             return dir / "plain" / "save.json";
         },
         false, "Not a directory"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, as most of them use the same name, save.json.
        TempDirectory dir;
        const fs::path target = c.prepare(dir);
        struct stat before {};
        // Uses lstat so that a dangling link counts as existing; stat would report it as absent.
        const bool existedBefore = ::lstat(target.c_str(), &before) == 0;
        std::map<std::string, std::string> expected = Snapshot(dir.Path());

        FileWriteResult result = WriteFileAtomically(target, text);

        EXPECT_EQ(result.ok, c.written) << result.reason;
        // Stays false even where an existing file was overwritten, so this flag does not report an
        // ordinary successful overwrite.
        EXPECT_FALSE(result.replaced);
        if (c.written) {
            EXPECT_TRUE(result.reason.empty()) << result.reason;
            EXPECT_EQ(FileText(target), text);
            // A replaced file keeps its permission bits; the target is the only entry that changed.
            std::string& entry = expected[fs::relative(target, dir.Path()).string()];
            // The bits of a new file depend on the process's umask, so its entry is taken from the
            // result itself, and the checks around this line cover its text. For the existing file
            // the entry must be "file 416 " followed by the new text.
            entry = existedBefore ? "file " + std::to_string(0640) + " " + text : Snapshot(dir.Path())["save.json"];
            EXPECT_TRUE(entry.ends_with(text)) << entry;
        } else {
            EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
            if (existedBefore) {
                struct stat after {};
                ASSERT_EQ(::lstat(target.c_str(), &after), 0);
                EXPECT_EQ(after.st_mode, before.st_mode);
                // The same inode means the entry was not removed and made again. This also covers
                // /dev/null, which lies outside the snapshot.
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
        }
        EXPECT_EQ(Snapshot(dir.Path()), expected);  // no temporary file left, nothing else touched
    }
}

TEST(AtomicFileWrite, AReadOnlyFolderIsAFailureWithTheSystemsReason) {
    // Permission bits do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    TempDirectory dir;
    fs::create_directory(dir / "locked");
    WriteText(dir / "locked" / "save.json", "old");
    // Entries can still be listed and read but not created or renamed. The file inside stays
    // writable by its own bits, so the refusal comes from the folder.
    fs::permissions(dir / "locked", fs::perms(0555));
    std::map<std::string, std::string> before = Snapshot(dir.Path());

    FileWriteResult result = WriteFileAtomically(dir / "locked" / "save.json", "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("Permission denied"), std::string::npos) << result.reason;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST(AtomicFileWrite, APathWithoutAFolderIsWrittenInTheWorkingFolder) {
    TempDirectory dir;
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is put back right after the call,
    // before any check runs.
    fs::current_path(dir.Path());
    FileWriteResult result = WriteFileAtomically("save.json", "text");
    fs::current_path(previous);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(FileText(dir / "save.json"), "text");
    // One entry means that no temporary file was left beside the target.
    EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
}

}  // namespace
}  // namespace hl
