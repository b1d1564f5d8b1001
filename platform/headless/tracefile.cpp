#include "platform/headless/tracefile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace headless {

// The trace's name may be anywhere: a link there is left alone.
TraceFile::TraceFile(const std::filesystem::path& path)
    : file_(path, Links::refuse, onsignal, this) {}

bool TraceFile::writeout(const char* bytes, std::size_t size, const char* end) {
  if (failed_) return false;
  writing_ = true;
  errno = 0;
  const std::size_t endsize = std::strlen(end);
  if (write_all(file_.descriptor(), bytes, size) && write_all(file_.descriptor(), end, endsize)) {
    written_ += static_cast<long long>(size + endsize);
    writing_ = false;
    return true;
  }
  error_ = errno;
  failed_ = true;
  writing_ = false;
  return false;
}

bool TraceFile::flush() {
  if (used_ == 0) return !failed_;
  const bool written = writeout(buffer_.data(), used_);
  used_ = 0;
  return written;
}

void TraceFile::line(std::string_view text) {
  const std::size_t size = text.size() + 1;
  if (used_ + size > buffer_.size() && !flush()) return;
  if (size > buffer_.size()) {
    writeout(text.data(), text.size(), "\n");  // longer than the buffer: straight out
    return;
  }
  const std::size_t used = used_;
  std::memcpy(buffer_.data() + used, text.data(), text.size());
  buffer_[used + text.size()] = '\n';
  used_ = used + size;
}

void TraceFile::finish() {
  if (finished_) return;
  finished_ = true;
  if (!flush()) throw write_failure(file_.path(), error_);  // file_ then removes it
  file_.place();
}

void TraceFile::onsignal(void* context) {
  auto* trace = static_cast<TraceFile*>(context);
  const int descriptor = trace->file_.descriptor();
  const char* temporary = trace->file_.temporary().c_str();
  if (trace->failed_ || descriptor < 0) {
    unlink(temporary);
    return;
  }
  // The lines in the buffer go out unless a write-out was under way; whatever that left of
  // a line is cut off, so that the file ends with a whole line.
  long long whole = trace->written_;
  const std::size_t used = trace->used_;
  if (!trace->writing_ && used > 0 && write_all(descriptor, trace->buffer_.data(), used)) {
    whole += static_cast<long long>(used);
  }
  if (ftruncate(descriptor, static_cast<off_t>(whole)) != 0 ||
      rename(temporary, trace->file_.path().c_str()) != 0) {
    unlink(temporary);
  }
}

}  // namespace headless
