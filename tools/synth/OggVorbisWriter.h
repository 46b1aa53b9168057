#pragma once
// Writes mono float samples as an Ogg Vorbis file (libvorbisenc, variable bit rate at `quality`,
// -0.1..1). The stream's last granule position is the exact sample count, so a player trims the
// decoded clip to exactly the samples given: a loop stays its length.
#include <filesystem>
#include <vector>

namespace hl::synth {

// Throws std::runtime_error naming the file when the encoder refuses the settings or the file
// cannot be written. The file is written whole under a temporary name and then renamed.
void WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, double quality);

}  // namespace hl::synth
