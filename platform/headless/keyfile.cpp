/*
 * Turns a key script read from a descriptor into keystrokes, in two passes over the same bytes.
 * The first, check, parses with a tokenizer of its own and leaves tokens_ untouched; next then
 * parses again from the first byte. For that a regular file is sought back to where it started,
 * while a stream's bytes are replayed from ahead_ before more are read. Both passes share block_,
 * consumed_ and error_, so check has to come before the first next.
 */
#include "platform/headless/keyfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace headless {

KeyFile::KeyFile(int descriptor, bool owned, std::string name)
    : descriptor_(descriptor), owned_(owned), name_(std::move(name)) {}

KeyFile::~KeyFile() {
  if (owned_ && descriptor_ >= 0) close(descriptor_);
}

std::optional<Place> KeyFile::place() const {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return std::nullopt;
  return Place{.device = status.st_dev, .inode = status.st_ino, .below = {}};
}

std::string KeyFile::unreadable(int error) const {
  return "cannot read " + name_ + ": " + std::strerror(error);
}

std::string KeyFile::bad_token(const KeyTokens& tokens) const {
  return "bad key token '" + tokens.bad() + "' in " + name_ + ", line " +
         std::to_string(tokens.badline());
}

bool KeyFile::fill(std::size_t most) {
  at_ = size_ = 0;
  std::size_t wanted = std::min(block_.size(), most);
  if (length_ >= 0) {  // a regular file: no further than was checked
    if (consumed_ >= length_) return false;
    // With 20000 bytes checked, the run asks for 16384, then 3616, then stops, so bytes appended
    // since the check are not read.
    wanted = std::min(wanted, static_cast<std::size_t>(length_ - consumed_));
  }
  ssize_t got;
  do got = read(descriptor_, block_.data(), wanted);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = unreadable(errno);
    return false;
  }
  size_ = static_cast<std::size_t>(got);
  consumed_ += got;
  return got > 0;
}

std::optional<char> KeyFile::nextbyte() {
  if (ahead_at_ < ahead_.size()) return ahead_[ahead_at_++];
  // Once a stream's end was seen, another read could make a terminal wait for more input.
  if (ahead_is_whole_) return std::nullopt;
  if (at_ == size_ && !fill()) return std::nullopt;
  return block_[at_++];
}

std::string KeyFile::check() {
  struct stat status {};
  if (fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
    start_ = lseek(descriptor_, 0, SEEK_CUR);
    seekable_ = start_ >= 0;
  }
  KeyTokens tokens;
  bool whole = false;  // read to its end
  // A stream's read-ahead takes the same room whatever comes in what pieces.
  if (!seekable_) ahead_.reserve(readahead);
  while (!tokens.failed() && (seekable_ || ahead_.size() < readahead)) {
    // A stream's block is capped at the room left in ahead_, as bytes read past it could not be
    // read again.
    if (!fill(seekable_ ? block_.size() : readahead - ahead_.size())) {
      whole = error_.empty();
      break;
    }
    if (!seekable_) ahead_.append(block_.data(), size_);
    for (std::size_t i = 0; i < size_ && !tokens.failed(); ++i) tokens.take(block_[i]);
  }
  // What block_ still holds of a stream is in ahead_ too, and next would take it twice.
  at_ = size_ = 0;
  if (seekable_) {
    // From the start again for the run, and no further than this.
    length_ = consumed_;
    consumed_ = 0;
    if (error_.empty() && lseek(descriptor_, start_, SEEK_SET) < 0) error_ = unreadable(errno);
  } else {
    ahead_is_whole_ = whole;
  }
  if (!error_.empty()) return error_;
  if (whole) tokens.end();  // a stream cut short at the read-ahead may go on
  return tokens.failed() ? bad_token(tokens) : "";
}

std::optional<pc::Keystroke> KeyFile::next() {
  if (ended_) return std::nullopt;
  while (const std::optional<char> byte = nextbyte()) {
    if (const std::optional<pc::Keystroke> key = tokens_.take(*byte)) return key;
    if (tokens_.failed()) throw KeyFileError(bad_token(tokens_));
  }
  if (!error_.empty()) throw KeyFileError(error_);
  // Set before the last token is parsed, so that later calls return nothing even when it is bad.
  ended_ = true;
  const std::optional<pc::Keystroke> key = tokens_.end();
  if (tokens_.failed()) throw KeyFileError(bad_token(tokens_));
  return key;
}

}  // namespace headless
