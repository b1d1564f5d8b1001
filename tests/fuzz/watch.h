// What the fuzzer checks while the program runs, from what the program shows of itself:
// the grid of each frame, read from the trace of its line calls, and where the overlays lie.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Overlays;

namespace fuzzkeys {

// Watches the trace for the grid lines of each frame. The step is never read from the
// program: it is what the lines' spacing shows, and a grid is accepted only when its
// vertical lines are 0, s, 2s, ... below 640 then 639, and its horizontal ones 0, s, 2s, ...
// below 480 then 479, for one s of at least 1. A line that goes back or stays put is a fault
// at once, so a step of 0 or less shows before its endless loop starts.
class GridWatch {
 public:
  // One trace line; a fault in words, or empty.
  std::string feed(std::string_view line);
  // At a wait: checks the frame drawn since the last one, if any; a fault, or empty.
  std::string endframe();
  // The spacing of the last frame's grid; 640 stands for 640 or more (only the edge lines).
  int step() const { return step_; }

 private:
  bool inframe_ = false;
  std::vector<int> verticals_, horizontals_;
  int step_ = 0;
};

// Whether both overlays lie within the places a move may put them; a fault, or empty.
std::string overlayfault(const Overlays& overlays);

}  // namespace fuzzkeys
