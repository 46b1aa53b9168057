#include "app/SaveCommands.h"

#include <fstream>
#include <sstream>

#include "engine/store/SaveDirectory.h"
#include "engine/store/SqliteStore.h"
#include "game/player/SaveTools.h"

namespace hl::app {

bool WantsSaveTool(const Options& options) { return options.exportSave || options.importSave || options.newGame; }

int RunSaveTool(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        std::optional<std::filesystem::path> dir;
        if (options.saveDir) dir = *options.saveDir;
        SqliteStore store(SaveDirectory::DatabasePath(SaveDirectory::Prepare(dir)));
        game::SaveToolResult result;
        if (options.exportSave) {
            result = game::ExportSave(store, *options.exportSave);
        } else if (options.importSave) {
            std::ifstream in(*options.importSave, std::ios::binary);
            if (!in) {
                err << "hearthline: cannot read " << *options.importSave << "; the current save stays\n";
                return 1;
            }
            std::ostringstream text;
            text << in.rdbuf();
            result = game::ImportSave(store, text.str());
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
