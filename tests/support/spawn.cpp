#include "tests/support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

std::string orblackhole(const std::filesystem::path& path) {
  return path.empty() ? "/dev/null" : path.string();
}

// In the child: `path` as descriptor `target`; false with errno set when it cannot open.
bool redirect(int target, const char* path, int flags) {
  const int fd = open(path, flags | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;  // kept open across exec
  return dup2(fd, target) == target;
}

// In the child: a pipe without its reading end as standard output.
bool readerless() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  close(ends[0]);
  if (ends[1] == 1) return true;
  return dup2(ends[1], 1) == 1 && close(ends[1]) == 0;
}

// In the child, after the fork: only system calls, as in a copy of a process that may
// have had other threads. A failure is told to the parent through `report`.
[[noreturn]] void becomechild(const Launch& launch, char* const* argv, char* const* envp,
                              const std::string& in, const std::string& out, const std::string& err,
                              int report) {
  if (launch.fixedaddresses &&
      personality(static_cast<unsigned long>(personality(0xffffffff)) | ADDR_NO_RANDOMIZE) < 0) {
    static const char note[] = "testsupport: addresses stay random, peaks may differ by chance\n";
    if (write(2, note, sizeof note - 1) < 0) _exit(126);
  }
  const int writing = O_WRONLY | O_CREAT | O_TRUNC;
  if (redirect(0, in.c_str(), O_RDONLY) &&
      (launch.outreaderless ? readerless() : redirect(1, out.c_str(), writing)) &&
      redirect(2, err.c_str(), writing) &&
      (!launch.traced || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0)) {
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) sigaction(s, &usual, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvpe(argv[0], argv, envp);
  }
  const int error = errno;
  if (write(report, &error, sizeof error) < 0) _exit(126);
  _exit(127);
}

}  // namespace

pid_t spawn(const Launch& launch) {
  if (launch.argv.empty()) throw std::invalid_argument("nothing to run");
  // All the child needs is made before the fork.
  const std::vector<char*> argv = pointers(launch.argv);
  const std::vector<char*> env = launch.env ? pointers(*launch.env) : std::vector<char*>{};
  char* const* envp = launch.env ? env.data() : environ;
  const std::string in = orblackhole(launch.in), out = orblackhole(launch.out),
                    err = orblackhole(launch.err);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("no pipe to start a child");
  const pid_t child = fork();
  if (child == 0) becomechild(launch, argv.data(), envp, in, out, err, report[1]);
  close(report[1]);
  // The report's write end closes at a successful exec: then nothing comes.
  int error = 0;
  ssize_t got;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (child < 0) throw std::runtime_error("cannot fork for " + launch.argv[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    int ignored;
    while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
    }
    throw std::runtime_error("cannot start " + launch.argv[0] + ": " + std::strerror(error));
  }
  return child;
}

}  // namespace testsupport
