#pragma once
// The folders a clip's file is looked for in (see FindClipFile in engine/audio/AudioClip.h): the
// game's data folder, then the generated data of the build this program came from, where the
// synthesised clips live until they are installed beside the rest of the data. An installed game
// finds them in its data folder; one started from the build tree (./scripts/run) in the build's
// generated/data.
#include <filesystem>
#include <vector>

namespace hl::sdl {

std::vector<std::filesystem::path> ClipFolders(const std::filesystem::path& dataDir);

// This build's generated/data folder.
std::filesystem::path GeneratedDataDir();

}  // namespace hl::sdl
