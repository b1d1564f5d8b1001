// Writing files whole or not at all, and never through a symbolic link: each file is made
// without a name in its directory (an anonymous file, where the file system has them) and
// given its name once complete, or else made under a temporary name beside its own and
// renamed into place; while a temporary name is in the making, its process holds a lock on
// it, so that a later run can tell a file that a run left behind from one in the making.
// Every failure is a WriteError that says which file and why, on one line.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/headless/signals.h"

namespace headless {

struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "cannot write PATH: REASON", the reason from errno when it has one.
WriteError write_failure(const std::filesystem::path& path, int error);
WriteError write_failure(const std::filesystem::path& path, const std::string& reason);

// Creates the directory and any missing parents; an existing directory is fine.
void make_directory(const std::filesystem::path& directory);

// What a symbolic link at a file's name gets: replaced (in the output directory, which is
// the tool's own), or left alone with the file refused (a name given anywhere, where the
// link may be the system's, such as /dev/stdout).
enum class Links { replace, refuse };

// A file in the making. The name it is to have must be free, a regular file, or a symbolic
// link to a regular file or to nothing: a link is replaced or refused, never written
// through, and a directory, a device or a pipe (or a link to one) is never replaced.
class NewFile {
 public:
  // Creates the file in the directory of `path`: without signal work of its own, an
  // anonymous file, which a run that ends leaves nothing of; else (or where the file system
  // has none) a temporary file, afresh (O_EXCL, O_NOFOLLOW), and until the file is in place
  // a signal that ends the run does `onsignal` (by default it removes the temporary file).
  // Throws WriteError.
  explicit NewFile(std::filesystem::path path, Links links = Links::replace,
                   SignalWork onsignal = nullptr, void* context = nullptr);
  // Removes the temporary file unless it was put in place.
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The temporary file's name; empty for an anonymous file.
  const std::string& temporary() const { return temporary_; }
  int descriptor() const { return descriptor_; }
  // A stream on the descriptor, for writers that want one; the file keeps it.
  std::FILE* stream();

  // Closes the file (where a full disk may show at last) and puts it under its name: an
  // anonymous file is linked there (through a temporary name and a rename where something
  // stands at the name), a temporary file renamed onto it. Throws WriteError; nothing of
  // the new file is left then.
  void place();

  // In a signal handler: removes the temporary file of the NewFile at `context`.
  static void remove_on_signal(void* context);

 private:
  bool close();  // false when the data could not be written
  void letgo();  // gives up the lock
  void open_temporary(SignalWork onsignal, void* context);
  void place_anonymous();
  void name_anonymous();  // where it cannot be linked: its bytes copied to a temporary file

  std::filesystem::path path_;
  std::string temporary_;
  int descriptor_ = -1;
  bool anonymous_ = false;
  std::FILE* stream_ = nullptr;
  // A second descriptor of the file that holds its lock until it is in place (closing the
  // first, where a full disk may show, would let the lock go too early).
  int lock_ = -1;
  std::optional<OnSignal> enlisted_;
};

// write(2) until all the bytes are out, through interruptions and short writes; false
// (errno set) when they cannot be. Safe in a signal handler too.
bool write_all(int descriptor, const char* bytes, std::size_t size);

// Fills the file with what `write` puts into its stream; `write` returns false when it could
// not write everything. Throws WriteError.
void fill(NewFile& file, const std::function<bool(std::FILE*)>& write);
// Fills the file with exactly these bytes.
void fill(NewFile& file, std::string_view bytes);

// Removes the temporary files that runs no longer running left in the directory: regular
// files named as NewFile names them, for a file whose name `belongs` accepts (cut short as
// temporary names cut it), whose process has ended and which no process holds as its own.
// As far as it can: one that cannot be removed stays, without a word.
void remove_leftovers(const std::filesystem::path& directory,
                      const std::function<bool(std::string_view name)>& belongs);
// The same for the leftovers of one file, in its directory.
void remove_leftovers_of(const std::filesystem::path& path);

// Puts files that belong together in place, none parted from the others by a signal; when
// one cannot be put in place, those before it are taken away again. Throws WriteError.
void place_together(std::initializer_list<NewFile*> files);

}  // namespace headless
