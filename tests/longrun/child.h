// The real brellix-replay run as a child process, with the child's own peak of resident
// memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace longrun {

// Runs the tool with these arguments, its standard output in `outfile`, and with the same
// addresses every time: the peaks of two runs then differ by what the runs do, not by
// where things happened to land, which alone moves them by up to some 5 %.
testsupport::Ran replay(const std::vector<std::string>& arguments,
                        const std::filesystem::path& outfile);

// The peak of a child that exits as soon as it is forked. The kernel counts the forked copy
// of this process into every child's peak, so a child's peak is its own only above this.
long forkedpeakkb();

}  // namespace longrun
