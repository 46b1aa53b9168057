#pragma once
// Whole files as bytes, for the tests that damage, compare or hand-write what the game keeps on disk.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hl::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace hl::test
