// The program's exit in the WebAssembly build, which has no exceptions: dos::exit from deep
// in the program jumps back to pc::run, which reports the status; the next run starts afresh,
// and a program that returns is reported as returned. Built with emcc and run under node by
// scripts/web --test; exits non-zero on any difference.
#include <cstdio>
#include <string>

#include "platform/pc/backend.h"
#include "platform/pc/run.h"
#include "platform/system.h"

namespace {

struct Silent final : pc::Backend {
  pc::Adapter adapter() override { return pc::Adapter::vga; }
  std::optional<std::string> opengraphics() override { return std::nullopt; }
  void closegraphics() override {}
  pc::Keystroke waitkey(const pc::Display&) override { return {}; }
  void output(std::string_view text) override { printed += text; }
  std::string printed;
};

int exit_status = 0;

void descend(int levels) {
  if (levels == 0) {
    dos::printf("leaving with %d\n", exit_status);
    dos::exit(exit_status);
  }
  descend(levels - 1);
}

void exits() {
  descend(6);
  dos::printf("after exit\n");
}

void returns() {
  dos::printf("returning\n");
}

int failures = 0;

void expect(bool held, const std::string& what) {
  if (!held) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
  }
}

}  // namespace

int main() {
  for (const int status : {3, 0, 255}) {
    Silent backend;
    exit_status = status;
    const pc::Outcome outcome = pc::run(backend, exits);
    const std::string run = "exit(" + std::to_string(status) + ")";
    expect(outcome.kind == pc::Outcome::exited, run + " is reported as an exit");
    expect(outcome.status == status, run + " carries its status");
    expect(backend.printed == "leaving with " + std::to_string(status) + "\n",
           run + " ends the program where it is: " + backend.printed);
  }
  Silent backend;
  const pc::Outcome outcome = pc::run(backend, returns);
  expect(outcome.kind == pc::Outcome::returned && outcome.status == 0,
         "a run after exits that returns is reported as returned");
  expect(backend.printed == "returning\n", "the run after exits runs whole");
  std::printf("%s\n", failures == 0 ? "exit checks passed" : "exit checks FAILED");
  return failures == 0 ? 0 : 1;
}
