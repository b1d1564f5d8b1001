// Child processes for the end-to-end tests: each with its own environment, its output in
// files, the default handling of the signals a test sends, and a time limit on every wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The test's own environment without anything that names a display or a brellix setting,
// with `extra` added.
std::vector<std::string> environment(const std::map<std::string, std::string>& extra);

class Process {
 public:
  // Starts `argv` with standard input from /dev/null and standard output and error into
  // the files named (empty: /dev/null).
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& out = "", const std::string& err = "");
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A process still running is killed.
  ~Process();

  pid_t pid() const { return pid_; }
  bool running();
  void signal(int number);
  // The exit status, or nothing when the process has not ended within `limit` (or ended
  // by a signal: then -signal).
  std::optional<int> wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs to the end within `limit`; the exit status, or nothing on time-out (the process is
// killed).
std::optional<int> runtoend(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, std::chrono::milliseconds limit,
                            const std::string& out = "", const std::string& err = "");

std::string readfile(const std::string& path);

}  // namespace e2e
