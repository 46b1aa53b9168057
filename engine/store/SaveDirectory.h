#pragma once
// SaveDirectory: where the game keeps its database on this machine.
//
// The directory is, in this order of preference:
//   1. the override, when one is given (the game's `--save-dir D` option): D itself;
//   2. $XDG_DATA_HOME/hearthline/, when XDG_DATA_HOME is set to an absolute path;
//   3. $HOME/.local/share/hearthline/, when HOME is set to an absolute path.
// A relative XDG_DATA_HOME is ignored, as the desktop conventions ask. A relative override is
// taken relative to the current directory.
//
// The override is user input and is only ever used as a directory path: the database name is
// joined to it as a path component, and nothing of it reaches a shell or an SQL text.
#include <filesystem>
#include <optional>
#include <string_view>

namespace hl {

inline constexpr std::string_view kSaveFolderName = "hearthline";
inline constexpr std::string_view kDatabaseFileName = "hearthline.db";

class SaveDirectory {
public:
    // The absolute save directory, without touching the disk beyond asking whether an override
    // names an existing non-directory. Throws StoreError for an empty override, an override that
    // is an existing file, or when neither variable gives a usable path.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideDirectory);

    // Resolve, then create the directory and its parents when missing. Throws StoreError naming
    // the directory and the system's reason when it cannot be created.
    static std::filesystem::path Prepare(const std::optional<std::filesystem::path>& overrideDirectory);

    // The database file inside `directory`.
    static std::filesystem::path DatabasePath(const std::filesystem::path& directory);
};

}  // namespace hl
