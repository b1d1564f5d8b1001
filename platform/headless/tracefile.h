// The trace file of brellix-replay: lines gathered in a buffer and written out a buffer at a
// time, only ever whole lines, into a new file that is put in place when the run ends, also
// when a signal ends it (then with the lines up to that moment). A trace that could not be
// written is removed.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/headless/files.h"

namespace headless {

class TraceFile {
 public:
  // Throws WriteError when the file can't be made, or when its name is a symbolic link.
  explicit TraceFile(const std::filesystem::path& path);

  // One line, without its line end. A failure to write is kept for finish.
  void line(std::string_view text);

  // Writes what is left and puts the file in place; throws WriteError for any failure of
  // the trace, and then removes it.
  void finish();

 private:
  // Writes the buffer out; false on a failure, which is kept.
  bool flush();
  // Writes whole lines out; false on a failure, which is kept.
  bool writeout(const char* bytes, std::size_t size, const char* end = "");
  // The signal's work: the whole lines still in the buffer written out, the file renamed into
  // place; or, after a failure, the file removed.
  static void onsignal(void* context);

  std::array<char, 65536> buffer_;
  // What the signal handler reads: each changes only once a line or a write-out is complete.
  std::atomic<std::size_t> used_{0};   // bytes of whole lines in the buffer
  std::atomic<long long> written_{0};  // bytes of whole lines in the file
  std::atomic<bool> writing_{false};   // while bytes are being written out
  std::atomic<bool> failed_{false};
  int error_ = 0;
  bool finished_ = false;
  NewFile file_;  // made last: a signal may come as soon as it exists
};

}  // namespace headless
