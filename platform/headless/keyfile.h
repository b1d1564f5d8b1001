// The keys of --keys-file, read as the program takes them, a block at a time: a script of
// any length, a file of a terabyte or an endless stream, takes the same little memory.
// Before the run the script is read through once, so that a bad token stops the run before
// it starts: a regular file whole; a stream (a pipe, a terminal) as far as its first
// `readahead` bytes, which are kept for the run.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/headless/keys.h"
#include "platform/headless/places.h"

namespace headless {

// A bad token or a failure to read that shows only during the run: past the read-ahead of a
// stream, or in a file changed since it was checked. The line says which and where.
struct KeyFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class KeyFile {
 public:
  // How much of a stream is read before the run: a script up to this long is checked whole.
  static constexpr std::size_t readahead = 65536;

  // Reads from the descriptor, which it closes at the end when `owned`; `name` is how
  // messages name the file ("--keys-file 'keys'").
  KeyFile(int descriptor, bool owned, std::string name);
  ~KeyFile();
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  // The file itself, to tell it from the files the run writes.
  std::optional<Place> place() const;

  // Before the run: empty when the script read through has only keys, otherwise the error
  // line (the bad token and its line, or why the file cannot be read).
  std::string check();
  // During the run: the next key, nothing at the script's end. Throws KeyFileError.
  std::optional<pc::Keystroke> next();

 private:
  // The next byte of the script, nothing at its end; sets error_ when the file cannot be
  // read.
  std::optional<char> nextbyte();
  // The next block, of at most `most` bytes; false at the end or on a failure.
  bool fill(std::size_t most = SIZE_MAX);
  std::string bad_token(const KeyTokens& tokens) const;
  std::string unreadable(int error) const;

  int descriptor_;
  bool owned_;
  std::string name_;
  bool seekable_ = false;
  off_t start_ = 0;     // where the script starts in a regular file
  off_t length_ = -1;   // how much of it was checked; -1: a stream
  off_t consumed_ = 0;  // how much of it the run has read
  std::string ahead_;   // a stream's first bytes, read for the check and kept for the run
  std::size_t ahead_at_ = 0;
  bool ahead_is_whole_ = false;  // the stream ended within them
  std::array<char, 16384> block_{};
  std::size_t at_ = 0, size_ = 0;
  KeyTokens tokens_;
  bool ended_ = false;
  std::string error_;
};

}  // namespace headless
