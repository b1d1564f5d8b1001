#include "platform/headless/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/streams/oneline.h"

namespace headless {

namespace {

// The temporary names: hidden, after the file's own name (cut short so that the whole stays
// within the 255 bytes a name may have), this process's number, and a count when taken.
std::string temporaryname(const std::filesystem::path& path, int attempt) {
  // Appended piece by piece: GCC 12 at -O3 takes "." + name for an overlapping copy
  // (-Wrestrict) and warns falsely.
  std::string name = ".";
  name += path.filename().string().substr(0, 200);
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

}  // namespace

WriteError writefailure(const std::filesystem::path& path, const std::string& reason) {
  return WriteError("cannot write " + streams::oneline(path.string()) + ": " + reason);
}

WriteError writefailure(const std::filesystem::path& path, int error) {
  return writefailure(path, error != 0 ? std::strerror(error) : "write error");
}

void makedirectory(const std::filesystem::path& directory) {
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
    throw writefailure(path_, refusal);
  }
  if (onsignal == nullptr) {
    onsignal = removeonsignal;
    context = this;
  }
  for (int attempt = 0; descriptor_ < 0; ++attempt) {
    temporary_ = temporaryname(path_, attempt);
    SignalsHeld held;
    descriptor_ =
        open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      try {
        enlisted_.emplace(onsignal, context);
      } catch (...) {
        ::close(descriptor_);
        unlink(temporary_.c_str());
        throw;
      }
    } else if (errno != EEXIST || attempt >= 100) {
      throw writefailure(path_, errno);
    }
  }
}

NewFile::~NewFile() {
  if (!enlisted_) return;
  SignalsHeld held;
  close();
  unlink(temporary_.c_str());
  enlisted_.reset();
}

void NewFile::removeonsignal(void* context) {
  unlink(static_cast<NewFile*>(context)->temporary_.c_str());
}

std::FILE* NewFile::stream() {
  if (stream_ == nullptr) {
    stream_ = fdopen(descriptor_, "wb");
    if (stream_ == nullptr) throw writefailure(path_, errno);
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
  // Held off throughout, so that a signal finds the file either open or gone.
  SignalsHeld held;
  errno = 0;
  if (!close() || rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    enlisted_.reset();
    throw writefailure(path_, error);
  }
  enlisted_.reset();
}

void fill(NewFile& file, const std::function<bool(std::FILE*)>& write) {
  std::FILE* stream = file.stream();
  errno = 0;
  if (!write(stream) || std::fflush(stream) != 0) throw writefailure(file.path(), errno);
}

void fill(NewFile& file, std::string_view bytes) {
  fill(file, [&](std::FILE* stream) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  });
}

void placetogether(std::initializer_list<NewFile*> files) {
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

void writefile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write) {
  NewFile file(path);
  fill(file, write);
  file.place();
}

void writefile(const std::filesystem::path& path, std::string_view bytes) {
  NewFile file(path);
  fill(file, bytes);
  file.place();
}

}  // namespace headless
