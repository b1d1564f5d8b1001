// The QEMU machine protocol over its Unix socket: one command at a time, its answer waited
// for; the events the machine sends between answers are passed over.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vm {

class Qmp {
 public:
  // Connects once the socket is there (QEMU makes it as it starts), within `limit`, and
  // leaves the greeting's capabilities negotiation done. Throws when it cannot.
  Qmp(const std::filesystem::path& socket, std::chrono::milliseconds limit);
  ~Qmp();
  Qmp(const Qmp&) = delete;
  Qmp& operator=(const Qmp&) = delete;

  // Sends one command (a JSON object) and returns the answer's line; throws on an error
  // answer or when none comes within `limit`.
  std::string execute(const std::string& command,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Presses the keys together and lets them go again (QEMU's send-key), each named by its
  // QEMU key code: {"shift", "t"}.
  void sendkey(const std::vector<std::string>& qcodes);
  // What the display shows now, as a PPM file.
  void screendump(const std::filesystem::path& file);

 private:
  std::string readline(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string pending_;
};

}  // namespace vm
