#include "engine/store/SaveDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/store/KeyValueStore.h"

namespace hl {
namespace {

// An environment variable's value, or nothing when it is unset or empty.
std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

std::filesystem::path ResolveOverride(const std::filesystem::path& requested) {
    // An override that is present but empty is an error; it does not fall back to the environment.
    if (requested.empty()) throw StoreError("save directory", "the given save directory is empty");
    std::error_code error;
    std::filesystem::path directory = std::filesystem::absolute(requested, error);
    if (error) throw StoreError(requested.string(), "cannot make the save directory absolute: " + error.message());
    // Normalising is textual: /a/b/../c becomes /a/c without asking the disk whether b is a link.
    directory = directory.lexically_normal();
    const auto status = std::filesystem::status(directory, error);
    // A missing directory passes here, as does one whose status cannot be read; Prepare then meets
    // the failure.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        throw StoreError(directory.string(), "the save directory exists and is not a directory");
    }
    return directory;
}

}  // namespace

std::filesystem::path SaveDirectory::Resolve(const std::optional<std::filesystem::path>& overrideDirectory) {
    if (overrideDirectory) return ResolveOverride(*overrideDirectory);
    // An unset, empty or relative value falls through: XDG_DATA_HOME=data with HOME=/home/u gives
    // /home/u/.local/share/hearthline.
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
        return (*xdg / kSaveFolderName).lexically_normal();
    }
    if (auto home = FromEnvironment("HOME"); home && home->is_absolute()) {
        return (*home / ".local" / "share" / kSaveFolderName).lexically_normal();
    }
    throw StoreError("save directory",
                     "neither XDG_DATA_HOME nor HOME is set to an absolute path; pass a save directory instead");
}

std::filesystem::path SaveDirectory::Prepare(const std::optional<std::filesystem::path>& overrideDirectory) {
    std::filesystem::path directory = Resolve(overrideDirectory);
    std::error_code error;
    // The folders above it as the system makes them; the save folder itself private to its user,
    // so that nobody else can read the camp or hold its lock. A folder that is already there
    // keeps the permissions its owner gave it.
    if (!std::filesystem::exists(directory, error)) {
        if (directory.has_parent_path()) std::filesystem::create_directories(directory.parent_path(), error);
        if (!error && ::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            error = std::error_code(errno, std::generic_category());
    }
    if (error) throw StoreError(directory.string(), "cannot create the save directory: " + error.message());
    if (!std::filesystem::is_directory(directory, error)) {
        throw StoreError(directory.string(), "the save directory exists and is not a directory");
    }
    return directory;
}

std::filesystem::path SaveDirectory::DatabasePath(const std::filesystem::path& directory) {
    return directory / kDatabaseFileName;
}

}  // namespace hl
