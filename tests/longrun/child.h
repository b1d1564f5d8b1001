// The real brellix-replay run as a child process, with the peak of the child's own memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ownmemory.h"

namespace longrun {

// Runs the tool with these arguments, its standard output in `outfile` (its standard input
// `infile`, or nothing), and with the same addresses every time: the peaks of two runs then
// differ by what the runs do, not by where things happened to land.
testsupport::Watched replay(const std::vector<std::string>& arguments,
                            const std::filesystem::path& outfile,
                            const std::filesystem::path& infile = {});

}  // namespace longrun
