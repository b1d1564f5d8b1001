/*
 * Starts child processes with posix_spawnp, follows them by polling, and reads back the files
 * their output went to. The constructor sets up the child's files, signals and environment before
 * the start. After that, running() is the one place that collects the child's end and stores it in
 * status_; signal(), wait() and the destructor all go through it.
 */
#include "tests/e2e/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

std::vector<std::string> environment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An entry without '=' counts whole as its name, since substr then gets npos.
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" ||
        name == "SDL_RENDER_DRIVER" || name == "LSAN_OPTIONS" || name.rfind("BRELLIX_", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  // In a sanitizer build, leaks of the system libraries under SDL are not brellix's.
  env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS_PATH ":print_suppressions=0");
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& out, const std::string& err) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  const int mode = O_WRONLY | O_CREAT | O_TRUNC;
  posix_spawn_file_actions_addopen(&files, 1, out.empty() ? "/dev/null" : out.c_str(), mode, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.empty() ? "/dev/null" : err.c_str(), mode, 0644);
  // Whatever the test runner ignores or blocks, the child handles these signals the usual
  // way, as it would when started from a terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) sigaddset(&signals, s);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the signal set and the mask stored above would be ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args, envs;
  // The pointers borrow the strings of argv and env, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envs.push_back(const_cast<char*>(e.c_str()));
  envs.push_back(nullptr);
  const int failed = posix_spawnp(&pid_, args[0], &files, &attributes, args.data(), envs.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (failed != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
}

Process::~Process() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    // Collects the killed child, so that it does not stay behind as a zombie.
    wait(5s);
  }
}

bool Process::running() {
  // Once the child is collected its pid may be reused, so waitpid must not be asked again.
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // An exit with 3 is stored as 3, an end by SIGKILL as -9.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return false;
}

void Process::signal(int number) {
  // Asking running() first keeps the signal from a pid that has already been collected.
  if (running()) ::kill(pid_, number);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The state is checked before the deadline, so even a zero limit notices a child that has ended.
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
  return status_;
}

std::optional<int> runtoend(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, std::chrono::milliseconds limit,
                            const std::string& out, const std::string& err) {
  // On a time-out the destructor kills the child as this returns.
  Process process(argv, env, out, err);
  return process.wait(limit);
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
