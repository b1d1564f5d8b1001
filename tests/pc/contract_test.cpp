// How the machine turns a back-end's answers, given in its own terms, into the graphics
// library's numbers: detection per kind of display, a refused screen as grError with the
// back-end's reason, and a run without a probe that traces and fails nothing on purpose.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/pc/backend.h"
#include "platform/pc/run.h"
#include "platform/system.h"

namespace {

// A back-end with a fixed display that may refuse to open the screen; no keys.
class Fixed final : public pc::Backend {
 public:
  Fixed(pc::Adapter adapter, std::optional<std::string> refusal)
      : adapter_(adapter), refusal_(std::move(refusal)) {}
  pc::Adapter adapter() override { return adapter_; }
  std::optional<std::string> opengraphics() override {
    ++opened;
    return refusal_;
  }
  void closegraphics() override { ++closed; }
  pc::Keystroke waitkey(const pc::Display&) override { throw pc::StopRun{}; }
  void output(std::string_view text) override { written += text; }

  int opened = 0, closed = 0;
  std::string written;

 private:
  pc::Adapter adapter_;
  std::optional<std::string> refusal_;
};

struct Seen {
  int driver = 0, mode = 0, result = 0, entered = 0;
  std::string message;
  bool allocated = false;
} seen;

void startup() {
  seen = {};
  detectgraph(&seen.driver, &seen.mode);
  registerbgidriver(EGAVGA_driver);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  seen.entered = driver;
  seen.result = graphresult();
  seen.message = grapherrormsg(seen.result);
  seen.allocated = dos::malloc(16) != nullptr;
  closegraph();
  dos::printf("end %d\n", seen.result);
}

struct Case {
  const char* name;
  pc::Adapter adapter;
  std::optional<std::string> refusal;
  int driver, mode, result;
  const char* message;
  int opened, closed;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Contract : public ::testing::TestWithParam<Case> {};

TEST_P(Contract, AnswersBecomeTheLibrarysNumbers) {
  const Case& c = GetParam();
  Fixed backend(c.adapter, c.refusal);
  const pc::Outcome outcome = pc::run(backend, startup);
  EXPECT_EQ(outcome.kind, pc::Outcome::returned);
  EXPECT_EQ(seen.driver, c.driver);
  EXPECT_EQ(seen.mode, c.mode);
  EXPECT_EQ(seen.result, c.result);
  EXPECT_EQ(seen.entered, c.result < 0 ? c.result : VGA);
  EXPECT_EQ(seen.message, c.message);
  EXPECT_EQ(backend.opened, c.opened);
  EXPECT_EQ(backend.closed, c.closed);
  EXPECT_TRUE(seen.allocated);  // no probe: nothing fails on demand
  EXPECT_EQ(backend.written, "end " + std::to_string(c.result) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, Contract,
    ::testing::Values(Case{"Vga", pc::Adapter::vga, std::nullopt, VGA, VGAHI, grOk, "No error", 1,
                           1},
                      Case{"VgaRefusingTheScreen", pc::Adapter::vga, "no window today", VGA, VGAHI,
                           grError, "Graphics error: no window today", 1, 0},
                      Case{"Ega", pc::Adapter::ega, std::nullopt, EGA, EGAHI, grInvalidDriver,
                           "Invalid device driver file", 0, 0},
                      Case{"None", pc::Adapter::none, std::nullopt, grNotDetected, 0, grNotDetected,
                           "Graphics hardware not detected", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
