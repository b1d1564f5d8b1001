/*
 * Drives a QEMU machine over its QMP socket, one line of JSON at a time in each direction. The
 * constructor connects, reads the greeting and sends qmp_capabilities, which QMP wants before
 * other commands. execute writes a command, then takes lines from readline until one holds the
 * answer; sendkey and screendump only build the JSON for it. Bytes that arrive after a line's end
 * stay in pending_ for the next readline.
 */
#include "tests/vm/qmp.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vm {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each attempt takes a new socket, because POSIX leaves a socket's state unspecified after a
// failed connect. The deadline is looked at after the attempt, so one is made even when no time is
// left.
int connectto(const std::filesystem::path& socket, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket.string();
  // The terminating zero is copied too, so it needs room: where sun_path has 108 bytes, 107
  // characters still pass.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("QMP path too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket for QMP");
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    if (Clock::now() >= deadline) throw std::runtime_error("QMP socket " + path + " never opened");
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace

Qmp::Qmp(const std::filesystem::path& socket, std::chrono::milliseconds limit) {
  // Connecting and the greeting share this deadline; the qmp_capabilities command has execute's
  // default limit of its own.
  const Clock::time_point deadline = Clock::now() + limit;
  fd_ = connectto(socket, deadline);
  const std::string greeting = readline(deadline);
  if (greeting.find("\"QMP\"") == std::string::npos) {
    throw std::runtime_error("not a QMP greeting: " + greeting);
  }
  execute(R"({"execute": "qmp_capabilities"})");
}

Qmp::~Qmp() {
  if (fd_ >= 0) close(fd_);
}

std::string Qmp::readline(Clock::time_point deadline) {
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // The cast drops fractions, so less than a millisecond left counts as none. The check below
    // also keeps a negative time-out from poll, which would wait without end.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) throw std::runtime_error("QMP: no answer in time");
    pollfd waiting{fd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // When poll times out, the next pass finds no time left and throws.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("QMP: the machine closed the connection");
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

std::string Qmp::execute(const std::string& command, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  const std::string line = command + "\n";
  // write may take only part of the line, so the rest is sent from where it stopped.
  for (std::size_t sent = 0; sent < line.size();) {
    const ssize_t wrote = write(fd_, line.data() + sent, line.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) throw std::runtime_error("QMP: cannot send " + command);
    sent += static_cast<std::size_t>(wrote);
  }
  for (;;) {
    std::string answer = readline(deadline);
    if (answer.find("\"return\"") != std::string::npos) return answer;
    if (answer.find("\"error\"") != std::string::npos) {
      throw std::runtime_error("QMP: " + command + " failed: " + answer);
    }
    // Anything else is an event.
  }
}

void Qmp::sendkey(const std::vector<std::string>& qcodes) {
  std::string keys;
  for (const std::string& code : qcodes) {
    if (!keys.empty()) keys += ", ";
    keys += R"({"type": "qcode", "data": ")" + code + "\"}";
  }
  execute(R"({"execute": "send-key", "arguments": {"keys": [)" + keys + "]}}");
}

void Qmp::screendump(const std::filesystem::path& file) {
  execute(R"({"execute": "screendump", "arguments": {"filename": ")" + file.string() + "\"}}");
}

}  // namespace vm
