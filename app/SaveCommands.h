#pragma once
// --export-save, --import-save and --new-game: the save tools, run without starting the game.
#include <ostream>

#include "app/CommandLine.h"

namespace hl::app {

bool WantsSaveTool(const Options& options);
// Opens the save database and runs the requested tool. 0 when it did its job, 1 otherwise.
int RunSaveTool(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace hl::app
