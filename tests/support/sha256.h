// SHA-256 of a byte string, as lower-case hexadecimal: the digests of the stored screen
// list, the same as sha256sum prints for a file.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

std::string sha256(std::string_view bytes);

}  // namespace testsupport
