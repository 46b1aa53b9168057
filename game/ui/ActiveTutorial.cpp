/*
 * Holds one process-wide reader and forwards queries to it.
 */
#include "game/ui/ActiveTutorial.h"

#include <utility>

namespace hl::game {
namespace {

ActiveTutorialReader& Reader() {
    // A function-local static is built on first use, so installing a reader during static
    // initialisation is possible.
    static ActiveTutorialReader reader;
    return reader;
}

}  // namespace

std::optional<ActiveTutorialPoint> ReadActiveTutorial(const DependencyContainer* registry) {
    if (!registry || !Reader()) return std::nullopt;
    return Reader()(*registry);
}

ActiveTutorialReader SetActiveTutorialReader(ActiveTutorialReader reader) {
    return std::exchange(Reader(), std::move(reader));
}

}  // namespace hl::game
