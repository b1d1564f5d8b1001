// The text page: 24 lines of prose, then the prompt on the last row, with no line end.
#pragma once

#include <array>

extern const std::array<const char*, 24> page;
extern const char* const pageprompt;
