// The graphics library's message text for each of its error codes.
#pragma once

namespace pc {

const char* grapherrortext(int code);

}  // namespace pc
