#include "app/SaveCommands.h"

#include "app/SaveFolderAccess.h"
#include "engine/assets/FileReading.h"
#include "engine/store/SaveDirectory.h"
#include "engine/store/SqliteStore.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveTools.h"

namespace hl::app {

bool WantsSaveTool(const Options& options) { return options.exportSave || options.importSave || options.newGame; }

int RunSaveTool(const Options& options, std::ostream& out, std::ostream& err) {
    // A save is a few kilobytes; anything but a regular file within the save limit is refused
    // before a byte of it is read (so /dev/zero or a pipe cannot hold the tool up) and before the
    // save database is opened.
    FileText imported;
    if (options.importSave) {
        imported = ReadFileText(*options.importSave, game::kMaxSaveTextBytes);
        if (!imported) {
            err << "hearthline: cannot import " << *options.importSave << ": it " << imported.reason
                << (imported.problem == FileProblem::TooLarge ? " for a save" : "") << "; the current save stays\n";
            return 1;
        }
    }
    try {
        std::optional<std::filesystem::path> dir;
        if (options.saveDir) dir = *options.saveDir;
        const std::filesystem::path folder = SaveDirectory::Prepare(dir);
        // Held until the tool is done: a running game would overwrite an import at its next save.
        std::optional<SaveFolderLock> lock = LockSaveFolder(folder, err);
        if (!lock) return 1;
        SqliteStore store(SaveDirectory::DatabasePath(folder));
        game::SaveToolResult result;
        if (options.exportSave) {
            result = game::ExportSave(store, *options.exportSave);
        } else if (options.importSave) {
            result = game::ImportSave(store, imported.text);
            if (!result.ok) result.message = *options.importSave + ": " + result.message;
        } else {
            result = game::NewGame(store);
        }
        (result.ok ? out : err) << "hearthline: " << result.message << "\n";
        return result.ok ? 0 : 1;
    } catch (const StoreError& e) {
        err << "hearthline: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace hl::app
