// What the fuzz targets share: settings folders of their own for the whole
// run, and a scratch folder for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kst::fuzz {

// Writes the input to the named file of the process's scratch folder
// (replacing the previous input) and returns its path. The first call
// points the settings, cache and data folders into that folder, so a run
// never touches the user's own.
std::string PutFile(const std::uint8_t* data, std::size_t size, const std::string& name);

// The scratch folder itself, made on first use.
std::string ScratchFolder();

} // namespace kst::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
