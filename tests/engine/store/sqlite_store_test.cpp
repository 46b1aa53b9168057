/*
 * Runs the SQLite-backed key-value store against real databases in temporary directories and
 * checks what survives closing, killing, damage, missing permissions, foreign locks and a full
 * disk. The usual path is to prepare files on disk, open a SqliteStore on them, then compare the
 * resulting values, log lines and directory contents. Opening is itself under test, because the
 * constructor is where a bad file is set aside and an unusable path refused. Cases that need a
 * process to die, drop its privileges or hit a limit use a forked child, which answers through its
 * exit status or a pipe. The log sink is shared state, so a test that replaces it puts the
 * previous one back.
 */
#include "engine/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/store/TempDirectory.h"
#include "tests/support/Files.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Bare names of the direct entries only, without descending. A set makes the comparison
// independent of listing order, so a test can state the exact contents and catch stray files as
// well as missing ones.
std::set<std::string> NamesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `attempt` the way the game would, as an ordinary user. Root opens read-only files for
// writing, which would hide exactly the failures under test, so as root the attempt runs in a
// child that first drops to the unprivileged "nobody" ids. Answers what the attempt answered.
bool RunUnprivileged(const std::function<bool()>& attempt) {
    if (geteuid() != 0) return attempt();
    // The child works on a copy of the parent's memory, so anything `attempt` changes in captured
    // variables is lost to the caller. Only the yes or no carried by the exit status comes back.
    const pid_t child = fork();
    if (child == 0) {
        bool ok = false;
        // The group has to go first: once the user id is no longer root, the process may not
        // change its group. If either call fails the attempt is not run and the answer is false.
        if (setgid(65534) == 0 && setuid(65534) == 0) ok = attempt();
        // _exit skips destructors and exit handlers, so the child does not clean up objects that
        // still belong to the parent or flush the test output it inherited.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that died from a signal counts as false, just like one that answered false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when opening `database` throws a StoreError whose message names the database (and which
// is of the given kind, when one is given).
bool OpenFailsNamingThePath(const fs::path& database, std::optional<StoreErrorKind> kind = std::nullopt) {
    try {
        // An open that succeeds falls through to the final `return false`, as does an exception of
        // another type, so a caller's EXPECT_TRUE covers both mistakes.
        SqliteStore store(database);
    } catch (const StoreError& error) {
        return std::string(error.what()).find(database.string()) != std::string::npos &&
               (!kind || error.Kind() == *kind);
    } catch (...) {
    }
    return false;
}

TEST(SqliteStore, EverythingWrittenIsThereAfterCloseAndReopen) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    // The explicit lengths 7 and 9 in the last entry count the embedded NUL; built from a plain C
    // string, key and value would both end at "nul".
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"_playerSave", R"({"<WorldEtap>k__BackingField":3,"<IsMusicOn>k__BackingField":true})"},
        {"large", std::string(3 * 1024 * 1024, 'x') + "end"},  // bigger than a page, a WAL frame and the cache
        {"unicode", "Зима близко — 冬 ❄️"},
        {"empty", ""},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
    };
    {
        // The inner scope closes the store, so the checks below read what reached the disk and not
        // something held by the first object.
        SqliteStore store(database);
        for (const auto& [key, value] : entries) store.SetString(key, value);
        store.SetString("deleted", "soon gone");
        store.DeleteKey("deleted");
        store.SetString("_playerSave", entries[0].second);  // rewriting the same value is harmless
    }
    SqliteStore reopened(database);
    for (const auto& [key, value] : entries) {
        // HasKey is asked separately because the "empty" entry must be told apart from a key that
        // is absent.
        ASSERT_TRUE(reopened.HasKey(key)) << key;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the value of over 3 MiB; the
        // key is enough to identify it.
        EXPECT_TRUE(reopened.GetString(key, "fallback") == value) << key;
    }
    EXPECT_FALSE(reopened.HasKey("deleted"));
    EXPECT_EQ(reopened.GetString("missing", "fallback"), "fallback");
}

TEST(SqliteStore, RelativePathIsAPlainFileNameNeverAnSqliteUri) {
    testing::TempDirectory directory;
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back before the assertions
    // that could leave the test early.
    fs::current_path(directory.Path());
    // Read as a URI this would be a throw-away in-memory database and the save would vanish.
    const fs::path odd = "file:saves.db?mode=memory";
    {
        SqliteStore store(odd);
        store.SetString("k", "v");
        // The store answers with an absolute path although it was opened with a relative one, so a
        // later change of working directory does not alter what Path() names.
        EXPECT_EQ(store.Path(), directory.Path() / odd);
    }
    fs::current_path(previous);
    ASSERT_TRUE(fs::exists(directory / odd));
    EXPECT_EQ(SqliteStore(directory / odd).GetString("k"), "v");
}

// The value written at step `index` of crash round `round`: a header saying which it is, then a
// long body that differs from every other write in every byte, so a torn or mixed value shows.
std::string CrashValue(int round, long index) {
    const std::string header = std::to_string(round) + ":" + std::to_string(index) + ":";
    // Round 1, index 20 gives (7 + 20) % 26 = 1, so the body is all 'b' after the header "1:20:".
    // Neighbouring writes get different letters; a letter comes back after 26 writes, and the
    // index in the header then tells the two apart.
    const char fill = static_cast<char>('a' + (round * 7 + index) % 26);
    return header + std::string(192 * 1024, fill) + ":end";
}

// Each round forks a writer that saves without pause, kills it, and opens the same database again.
// The database is kept between rounds, so a later round also starts from whatever the previous
// kill left behind.
TEST(SqliteStore, WriterKilledMidSaveLeavesOneWholeValue) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                SqliteStore store(database);
                for (long index = 0;; ++index) {
                    store.SetString("_playerSave", CrashValue(round, index));
                    // The byte is sent only after the first SetString has returned, so receiving
                    // it proves that a save of this round was committed before the kill.
                    if (index == 0 && write(ready[1], "w", 1) != 1) _exit(2);
                }
            } catch (...) {
                _exit(3);
            }
        }
        // The parent must drop its own write end. Otherwise a child that died early would leave
        // the pipe open and the read below would wait forever instead of returning 0.
        close(ready[1]);
        char signal = 0;
        const bool firstWriteCommitted = read(ready[0], &signal, 1) == 1;
        close(ready[0]);
        // Vary the moment of death so it falls at different points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 11 * round));
        // SIGKILL cannot be caught, so the writer gets no chance to close its store or finish the
        // write in progress.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the writer is gone, and its file locks with it, before the database
        // is opened here.
        waitpid(child, &status, 0);
        ASSERT_TRUE(firstWriteCommitted) << "the writer died before its first save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself, status " << status;

        SqliteStore store(database);
        const std::optional<std::string> value = store.Find("_playerSave");
        ASSERT_TRUE(value.has_value()) << "round " << round;
        int writtenRound = -1;
        long writtenIndex = -1;
        // Which write was the last to commit depends on timing, so the value itself says which one
        // it is, and the expected bytes are rebuilt from that header.
        ASSERT_EQ(std::sscanf(value->c_str(), "%d:%ld:", &writtenRound, &writtenIndex), 2) << "round " << round;
        // A whole value from the round before would pass the comparison below; this check is what
        // exposes a committed save that was rolled back.
        EXPECT_EQ(writtenRound, round) << "a committed save of this round was lost";
        EXPECT_TRUE(*value == CrashValue(writtenRound, writtenIndex))
            << "round " << round << ": value of write " << writtenIndex << " is not whole (" << value->size() << " bytes)";
    }
}

// `name` becomes the suffix of the generated test's name, so it has to be made of letters and
// digits and be unique in the list.
struct BadFile {
    const char* name;
    std::string bytes;
};

class SqliteStoreKeepsABadFileAside : public ::testing::TestWithParam<BadFile> {};

// The file is kept byte for byte beside the database, one line says so, and the game goes on with
// a database that works.
TEST_P(SqliteStoreKeepsABadFileAside, AndStartsAWorkingDatabase) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    WriteBytes(database, GetParam().bytes);
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so it must be removed before that vector goes away.
    // That is done ahead of the ASSERT lines, which return from the test on failure.
    const log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    {
        SqliteStore store(database);
        store.SetString("_playerSave", "fresh");
    }
    log::SetSink(previous);

    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("[store] warning: " + database.string() + " was damaged (", 0), 0u) << lines[0];
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(directory.Path())) {
        if (entry.path().filename().string().rfind("hearthline.db.damaged-", 0) == 0) copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(lines[0].find(copies[0].string()), std::string::npos) << lines[0];
    EXPECT_TRUE(ReadBytes(copies[0]) == GetParam().bytes) << "the copy differs from the bad file";
    EXPECT_EQ(SqliteStore(database).GetString("_playerSave"), "fresh");
}

// The bytes depend on nothing but their index, so a failure repeats exactly. Byte 0 is 0; byte 1
// is 2654435761 >> 13 = 324027, whose low eight bits are 187.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

// The length 16 in the last case keeps the NUL that ends the SQLite magic; without it the header
// would be one byte short and the case would test a wrong magic instead.
INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreKeepsABadFileAside,
    ::testing::Values(BadFile{"ShortText", "my notes\n"},
                      BadFile{"LongText", std::string(8192, 'q') + "\n"},
                      BadFile{"BinaryGarbage", Garbage(4096)},
                      // Right magic, nonsense after it: the start of a file someone truncated by hand.
                      BadFile{"DatabaseHeaderThenJunk", std::string("SQLite format 3\0", 16) + Garbage(200)}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(SqliteStore, PathThatCannotHoldADatabaseIsAnErrorNamingIt) {
    testing::TempDirectory directory;
    WriteBytes(directory / "plain-file", "x");
    // One parent directory does not exist, the other is a regular file. The listing afterwards
    // proves that the failed opens created neither a directory nor a file.
    for (const fs::path& database : {directory / "missing-dir" / "hearthline.db", directory / "plain-file" / "hearthline.db"}) {
        EXPECT_TRUE(OpenFailsNamingThePath(database)) << database;
    }
    EXPECT_EQ(NamesIn(directory.Path()), (std::set<std::string>{"plain-file"}));
}

TEST(SqliteStore, ASaveDirectoryReachedThroughALinkedFolderIsFine) {
    testing::TempDirectory directory;
    fs::create_directory(directory / "real");
    fs::create_directory_symlink(directory / "real", directory / "linked");
    // The temporary store is destroyed at the end of the statement, so the next line opens the
    // database through the real path with no other connection left.
    SqliteStore(directory / "linked" / "hearthline.db").SetString("k", "v");
    EXPECT_EQ(SqliteStore(directory / "real" / "hearthline.db").GetString("k"), "v");
}

TEST(SqliteStore, TwoDamagedOpensInARowKeepBothOriginals) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    const log::Sink previous = log::SetSink([](std::string_view) {});
    // The second round overwrites the working database that the first open had built, so the same
    // path is damaged twice in quick succession.
    for (const std::string bytes : {"first bad file", "second bad file"}) {
        WriteBytes(database, bytes);
        SqliteStore store(database);
    }
    log::SetSink(previous);
    // Collecting contents instead of names shows whether the second copy replaced the first: with
    // a clash only one of the two texts would remain.
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(directory.Path())) {
        if (entry.path().filename().string().rfind("hearthline.db.damaged-", 0) == 0) kept.insert(ReadBytes(entry.path()));
    }
    EXPECT_EQ(kept, (std::set<std::string>{"first bad file", "second bad file"}));
}

TEST(SqliteStore, DatabaseThatCannotBeWrittenIsRefusedAtOpenNotAtTheFirstSave) {
    testing::TempDirectory directory;
    // The attempt may run as "nobody", who needs to read and enter the temporary directory;
    // otherwise the open would fail there and not at the permissions being tested.
    fs::permissions(directory.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path readOnlyFile = directory / "read-only" / "hearthline.db";
    const fs::path lockedDirectory = directory / "locked" / "hearthline.db";
    // Both databases are created and closed while everything is still writable, so the later
    // refusals come from permissions and not from a missing or invalid file.
    for (const fs::path& database : {readOnlyFile, lockedDirectory}) {
        fs::create_directory(database.parent_path());
        SqliteStore(database).SetString("_playerSave", "progress");
    }
    const std::string saved = ReadBytes(readOnlyFile);

    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto enterable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // This directory stays writable for others, which leaves the file's own mode as the reason for
    // the ReadOnly answer.
    fs::permissions(readOnlyFile.parent_path(), enterable | fs::perms::others_write);
    fs::permissions(readOnlyFile, readable);
    // The file itself is writable, but its directory takes no log or journal file.
    fs::permissions(lockedDirectory, readable | fs::perms::others_write | fs::perms::group_write);
    fs::permissions(lockedDirectory.parent_path(), enterable);

    EXPECT_TRUE(RunUnprivileged([&] { return OpenFailsNamingThePath(readOnlyFile, StoreErrorKind::ReadOnly); }));
    EXPECT_TRUE(RunUnprivileged([&] { return OpenFailsNamingThePath(lockedDirectory); }));
    EXPECT_TRUE(ReadBytes(readOnlyFile) == saved);
    EXPECT_EQ(SqliteStore(lockedDirectory).GetString("_playerSave"), "progress");
}

TEST(SqliteStore, ADamagedDatabaseTheUserMadeReadOnlyIsRefusedNotReplaced) {
    testing::TempDirectory directory;
    // With the directory open to everyone, a copy or a replacement could be created here. Only the
    // file's read-only mode stands for the user's wish, and the store has to respect it.
    fs::permissions(directory.Path(), fs::perms::others_all, fs::perm_options::add);
    const fs::path database = directory / "hearthline.db";
    WriteBytes(database, "not a database");
    fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_TRUE(RunUnprivileged([&] { return OpenFailsNamingThePath(database, StoreErrorKind::ReadOnly); }));
    EXPECT_EQ(ReadBytes(database), "not a database");
    EXPECT_EQ(NamesIn(directory.Path()), std::set<std::string>{"hearthline.db"}) << "nothing may be copied or built";
}

TEST(SqliteStore, ALiveWriteAheadLogIsNotTakenForDamage) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    // `first` stays open to the end of the test, so the log file remains in use while the other
    // connections come and go.
    SqliteStore first(database);
    first.SetString("_playerSave", "folded into the file");
    EXPECT_EQ(fs::file_size(directory / "hearthline.db-wal"), 0u) << "a commit should leave the log empty";
    // A log that another connection keeps alive (its checkpoint held off) is a live one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // With automatic checkpoints off, the commit stays in the log and the database file keeps the
    // old value. The UPDATE needs no WHERE because the table holds a single row.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_autocheckpoint=0; UPDATE kv SET value = 'only in the log so far'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_GT(fs::file_size(directory / "hearthline.db-wal"), 0u);
    std::vector<std::string> lines;
    const log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    SqliteStore second(database);
    log::SetSink(previous);
    // The streamed `lines[0]` is evaluated only when the expectation fails, and then the vector
    // has at least one element.
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_EQ(second.GetString("_playerSave"), "only in the log so far");
}

TEST(SqliteStore, ALockHeldElsewhereFailsTheWriteAtOnceAsBusyAndChangesNothing) {
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    SqliteStore store(database);
    store.SetString("_playerSave", "old");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // In WAL mode this lock shuts out other writers but lets readers go on, which is why the reads
    // further down are expected to work.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NO_THROW(SqliteStore{database}) << "a lock elsewhere is no reason to refuse the game";

    // The second key does not exist yet, so finding it after the failed call would reveal that the
    // pair had been written only in part.
    const std::vector<StoreEntry> entries = {{"_playerSave", "new"}, {"_playerSave.previous", "old"}};
    const auto started = std::chrono::steady_clock::now();
    try {
        store.SetStrings(entries);
        ADD_FAILURE() << "wrote through another connection's lock";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Kind(), StoreErrorKind::Busy) << error.what();
        EXPECT_TRUE(error.IsTemporary());
        EXPECT_NE(std::string(error.what()).find("cannot write keys"), std::string::npos) << error.what();
    }
    // The bound shows that the store reports the lock instead of waiting for it to clear.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(store.GetString("_playerSave"), "old");  // reads go on under the lock
    EXPECT_FALSE(store.HasKey("_playerSave.previous"));

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Same store object, same entries: the failed attempt must not have left a transaction open or
    // the store unusable.
    store.SetStrings(entries);
    EXPECT_EQ(store.GetString("_playerSave"), "new");
    EXPECT_EQ(store.GetString("_playerSave.previous"), "old");
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

TEST(SqliteStore, AFirstStartKilledBeforeItsFirstCommitIsForgottenNotReportedAsDamage) {
    struct Case {
        const char* what;
        bool journal;
        bool told;  // an empty file without the first start's journal is a camp cut to nothing
    };
    for (const Case c : {Case{"an empty file and its journal", true, false}, Case{"an empty file alone", false, true}}) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory directory;
        const fs::path database = directory / "hearthline.db";
        std::ofstream(database).close();
        if (c.journal) std::ofstream(directory / "hearthline.db-journal") << std::string(512, '\xd9');
        std::vector<std::string> lines;
        const log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
        // The first start finds the empty file and no key; the second finds the camp saved by the
        // first. Counting lines and copies after both shows that the second start adds nothing to
        // either.
        for (int start = 0; start < 2; ++start) {
            SqliteStore store(database);
            EXPECT_EQ(store.HasKey("_playerSave"), start > 0);
            store.SetString("_playerSave", "a camp");
        }
        log::SetSink(previous);
        EXPECT_EQ(lines.size(), c.told ? 1u : 0u) << (lines.empty() ? "" : lines[0]);
        EXPECT_FALSE(fs::exists(directory / "hearthline.db-journal"));
        std::size_t copies = 0;
        for (const auto& entry : fs::directory_iterator(directory.Path()))
            copies += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(copies, c.told ? 1u : 0u) << "nothing is copied aside again and again";
    }
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

TEST(SqliteStore, AWriteTheDiskHasNoRoomForFailsAsAnIoErrorAndLeavesEveryOldValue) {
    // A file-size limit stands in for a full disk: past it every write fails as it would there.
    testing::TempDirectory directory;
    const fs::path database = directory / "hearthline.db";
    {
        // The store is closed before the fork, because an SQLite connection must not be carried
        // into a child process.
        SqliteStore store(database);
        store.SetStrings(std::vector<StoreEntry>{{"_playerSave", "camp"}, {"_playerSave.previous", "older camp"}});
    }
    // The size limit and the ignored signal apply to the child alone, so the parent can still open
    // the database normally afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB and the new value 512 KiB, eight times as much. With SIGXFSZ
        // ignored, a write past the limit returns an error instead of killing the process.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int status = 3;
        try {
            SqliteStore store(database);
            store.SetStrings(std::vector<StoreEntry>{{"_playerSave", std::string(512 * 1024, 'x')},
                                                     {"_playerSave.previous", "camp"}});
            status = 1;  // the write claimed to go in
        } catch (const StoreError& error) {
            // Only an Io error gives status 0, so a failure reported as another kind, such as
            // Busy, still fails the test.
            status = error.Kind() == StoreErrorKind::Io ? 0 : 2;
        }
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success; 2: another kind of error; 3: the open failed";
    std::vector<std::string> lines;
    const log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    SqliteStore reopened(database);
    log::SetSink(previous);
    // What the failed write left on disk must not be reported as damage at the next open.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(reopened.GetString("_playerSave"), "camp");
    // The second entry was small enough to fit by itself, so its old value shows that both entries
    // were given up together.
    EXPECT_EQ(reopened.GetString("_playerSave.previous"), "older camp");
}

}  // namespace
}  // namespace hl
