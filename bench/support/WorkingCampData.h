#pragma once
// The data of a camp where hundreds of survivors hold work, for the survivor-scale benchmarks:
// the shipped data copied into a scratch folder and changed there (the shipped files stay as they
// are). The shipped camp keeps at most MaxBusyInjured survivors on the building site and fills the
// warehouses with the rest, so a few hundred added survivors would mostly stand idle by the
// hearth: here the site takes everyone, every recipe needs many times its resources and
// construction points (so the deliveries do not run out while the benchmark measures), and every
// resource node holds many times its units, with a second grove, quarry and mine laid beside the
// first, so collectors find something to work on.
#include <filesystem>

namespace hl::bench {

struct WorkingCampScale {
    int maxBusyInjured = 100000;  // survivors on global work at once: no limit in practice
    int recipeFactor = 100;       // each recipe's resources and construction points times this
    int nodeFactor = 20;          // each resource node's units times this
};

// Copies `sourceData` to `folder` (created; must not exist yet) and applies `scale`. Throws
// std::runtime_error naming the file when a data file does not have the expected shape.
void WriteWorkingCampData(const std::filesystem::path& sourceData, const std::filesystem::path& folder,
                          const WorkingCampScale& scale = {});

}  // namespace hl::bench
