// The graphics library's message text for each of its error codes.
#pragma once

namespace vga {

const char* errortext(int code);

}  // namespace vga
