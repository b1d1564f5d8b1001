#include "platform/headless/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/streams/oneline.h"

namespace headless {

namespace {

// The temporary names: hidden, after the file's own name (cut short so that the whole stays
// within the 255 bytes a name may have), this process's number, and a count when taken.
constexpr std::size_t namekept = 200;

std::string temporary_name(const std::filesystem::path& path, int attempt) {
  // Appended piece by piece: GCC 12 at -O3 takes "." + name for an overlapping copy
  // (-Wrestrict) and warns falsely.
  std::string name = ".";
  name += path.filename().string().substr(0, namekept);
  name += '.';
  name += std::to_string(getpid());
  if (attempt > 0) {
    name += '.';
    name += std::to_string(attempt);
  }
  return (path.parent_path() / name).string();
}

// Why a file may not go under this name; empty when it may.
std::string inplace(const std::filesystem::path& path, Links links) {
  struct stat there {};
  if (links == Links::refuse && lstat(path.c_str(), &there) == 0 && S_ISLNK(there.st_mode)) {
    return "a symbolic link, which is neither followed nor replaced";
  }
  if (stat(path.c_str(), &there) != 0) return "";  // free, or a link to nothing
  if (S_ISDIR(there.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(there.st_mode)) return "not a regular file";
  return "";
}

// A number as temporary_name writes it: decimal digits without a leading zero, within an int.
std::optional<int> plain_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || digits[0] == '0') return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// What a temporary name may say: the name of the file it was for (as temporary_name cut it)
// and the process that made it. ".NAME.PID.COUNT" reads two ways, as NAME may end in
// ".digits": both are given.
struct Reading {
  std::string_view name;
  int process;
};

std::vector<Reading> read_temporary(std::string_view name) {
  std::vector<Reading> readings;
  if (!name.starts_with('.')) return readings;
  name.remove_prefix(1);
  for (int numbers = 1; numbers <= 2; ++numbers) {  // the process, or the process and a count
    std::string_view rest = name;
    std::optional<int> process;
    for (int k = 0; k < numbers; ++k) {
      const std::size_t dot = rest.rfind('.');
      if (dot == rest.npos || dot == 0) return readings;
      process = plain_number(rest.substr(dot + 1));
      if (!process) return readings;
      rest = rest.substr(0, dot);
    }
    readings.push_back({rest, *process});
  }
  return readings;
}

// The directory a file goes into.
std::filesystem::path directory_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Whether files are made anonymous: until the file system or the process shows that they
// cannot be (or cannot be linked).
std::atomic<bool> anonymous_files{true};

// Links the anonymous file at `descriptor` under `name`, replacing nothing: 0, or the
// error. By its descriptor where the process may (CAP_DAC_READ_SEARCH), else through /proc.
int link_anonymous(int descriptor, const char* name) {
  static std::atomic<bool> by_descriptor{true};
  if (by_descriptor.load(std::memory_order_relaxed)) {
    if (linkat(descriptor, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    by_descriptor = false;
  }
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", descriptor);
  return linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool running(int process) {
  return kill(process, 0) == 0 || errno == EPERM;
}

// Whether a process still has the file open as its own: it keeps a lock on each of its
// temporary files until they are in place. A file that cannot be opened to look is taken
// as free; its process is gone.
bool inuse(int directory, const char* name) {
  const int descriptor =
      openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return false;
  struct stat status {};
  const bool free = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                    flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  close(descriptor);
  return !free;
}

}  // namespace

bool write_all(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(descriptor, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

void remove_leftovers(const std::filesystem::path& directory,
                      const std::function<bool(std::string_view name)>& belongs) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  const int descriptor = dirfd(listing);
  std::vector<std::string> gone;  // removed once the listing is read, not while it is
  while (const dirent* entry = readdir(listing)) {
    for (const Reading& reading : read_temporary(entry->d_name)) {
      if (!belongs(reading.name) || running(reading.process)) continue;
      struct stat status {};
      if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(status.st_mode) && !inuse(descriptor, entry->d_name)) {
        gone.emplace_back(entry->d_name);
      }
      break;
    }
  }
  for (const std::string& name : gone) unlinkat(descriptor, name.c_str(), 0);
  closedir(listing);
}

void remove_leftovers_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string().substr(0, namekept);
  remove_leftovers(path.has_parent_path() ? path.parent_path() : ".",
                   [&](std::string_view of) { return of == name; });
}

WriteError write_failure(const std::filesystem::path& path, const std::string& reason) {
  return WriteError("cannot write " + streams::oneline(path.string()) + ": " + reason);
}

WriteError write_failure(const std::filesystem::path& path, int error) {
  return write_failure(path, error != 0 ? std::strerror(error) : "write error");
}

void make_directory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!error && !std::filesystem::is_directory(directory, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    throw WriteError("cannot create directory " + streams::oneline(directory.string()) + ": " +
                     error.message());
  }
}

NewFile::NewFile(std::filesystem::path path, Links links, SignalWork onsignal, void* context)
    : path_(std::move(path)) {
  if (std::string refusal = inplace(path_, links); !refusal.empty()) {
    throw write_failure(path_, refusal);
  }
  if (onsignal == nullptr && anonymous_files.load(std::memory_order_relaxed)) {
    // Read too, should its bytes have to be copied to a named file after all.
    descriptor_ = open(directory_of(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      anonymous_ = true;
      return;
    }
    // No such files here (or no directory: the temporary file says why).
    if (errno == EOPNOTSUPP || errno == EISDIR) anonymous_files = false;
  }
  open_temporary(onsignal, context);
}

void NewFile::open_temporary(SignalWork onsignal, void* context) {
  if (onsignal == nullptr) {
    onsignal = remove_on_signal;
    context = this;
  }
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    temporary_ = temporary_name(path_, attempt);
    SignalsHeld held;
    descriptor_ =
        open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      // Never waited for: where the file system has no locks, or a later run is looking at
      // the file just now, it is told from a leftover by its process alone.
      if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        lock_ = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
      }
      try {
        enlisted_.emplace(onsignal, context);
      } catch (...) {
        ::close(descriptor_);
        unlink(temporary_.c_str());
        letgo();
        throw;
      }
    } else if (errno != EEXIST || attempt >= 100) {
      temporary_.clear();
      throw write_failure(path_, errno);
    }
  }
}

NewFile::~NewFile() {
  if (anonymous_) {
    close();  // an anonymous file not linked goes with its descriptor
    return;
  }
  if (!enlisted_) return;
  SignalsHeld held;
  close();
  unlink(temporary_.c_str());
  letgo();
  enlisted_.reset();
}

void NewFile::letgo() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

void NewFile::remove_on_signal(void* context) {
  unlink(static_cast<NewFile*>(context)->temporary_.c_str());
}

std::FILE* NewFile::stream() {
  if (stream_ == nullptr) {
    stream_ = fdopen(descriptor_, "wb");
    if (stream_ == nullptr) throw write_failure(path_, errno);
  }
  return stream_;
}

bool NewFile::close() {
  bool closed = true;
  if (stream_ != nullptr) {
    closed = std::fclose(stream_) == 0;
  } else if (descriptor_ >= 0) {
    closed = ::close(descriptor_) == 0;
  }
  stream_ = nullptr;
  descriptor_ = -1;
  return closed;
}

void NewFile::place() {
  if (anonymous_) {
    place_anonymous();
    return;
  }
  // Held off throughout, so that a signal finds the file either open or gone.
  SignalsHeld held;
  errno = 0;
  if (!close() || rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    letgo();
    enlisted_.reset();
    throw write_failure(path_, error);
  }
  letgo();
  enlisted_.reset();
}

void NewFile::place_anonymous() {
  // Held off throughout, so that a signal finds the file nameless or in place: the
  // temporary name it passes through when it replaces another is never left behind.
  SignalsHeld held;
  const int linked = link_anonymous(descriptor_, path_.c_str());
  if (linked == 0) {
    // Nothing stood at the name, so nothing is lost when a late failure takes it away.
    errno = 0;
    if (!close()) {
      const int error = errno;
      unlink(path_.c_str());
      throw write_failure(path_, error);
    }
    return;
  }
  if (linked != EEXIST) {
    if (linked != ENOENT && linked != EPERM && linked != EXDEV) {
      close();
      throw write_failure(path_, linked);
    }
    name_anonymous();
    place();
    return;
  }
  // Something stands at the name (a file or a link that may be replaced, as the
  // constructor saw): the file is linked under a temporary name and renamed onto it.
  for (int attempt = 0;; ++attempt) {
    temporary_ = temporary_name(path_, attempt);
    const int error = link_anonymous(descriptor_, temporary_.c_str());
    if (error == 0) break;
    if (error != EEXIST || attempt >= 100) {
      temporary_.clear();
      close();
      throw write_failure(path_, error);
    }
  }
  errno = 0;
  if (!close() || rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    throw write_failure(path_, error);
  }
}

void NewFile::name_anonymous() {
  // Linking anonymous files does not work in this process (no /proc, no privilege): this
  // one's bytes go to a temporary file, and later files are made so from the start.
  anonymous_files = false;
  const int anonymous = descriptor_;
  descriptor_ = -1;
  anonymous_ = false;
  try {
    open_temporary(nullptr, nullptr);
  } catch (...) {
    ::close(anonymous);
    throw;
  }
  std::array<char, 65536> buffer;
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(anonymous, buffer.data(), buffer.size(), offset);
    if (got == 0) break;
    if (got < 0 || !write_all(descriptor_, buffer.data(), static_cast<std::size_t>(got))) {
      const int error = got < 0 ? errno : errno != 0 ? errno : EIO;
      ::close(anonymous);
      throw write_failure(path_, error);
    }
    offset += got;
  }
  ::close(anonymous);
}

void fill(NewFile& file, const std::function<bool(std::FILE*)>& write) {
  std::FILE* stream = file.stream();
  errno = 0;
  if (!write(stream) || std::fflush(stream) != 0) throw write_failure(file.path(), errno);
}

void fill(NewFile& file, std::string_view bytes) {
  // Straight to the descriptor: a stream would only add calls.
  errno = 0;
  if (!write_all(file.descriptor(), bytes.data(), bytes.size())) {
    throw write_failure(file.path(), errno);
  }
}

void place_together(std::initializer_list<NewFile*> files) {
  SignalsHeld held;
  for (auto file = files.begin(); file != files.end(); ++file) {
    try {
      (*file)->place();
    } catch (const WriteError&) {
      for (auto placed = files.begin(); placed != file; ++placed) unlink((*placed)->path().c_str());
      throw;
    }
  }
}

}  // namespace headless
