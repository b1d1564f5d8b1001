#include "tests/fuzz/watch.h"

#include <cstdio>
#include <string>

#include "draw/overlays.h"

namespace fuzzkeys {

namespace {

constexpr int right = 639, bottom = 479;

std::string show(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

// Lines at 0, s, 2s, ... while below `size`, then the closing line at size - 1: the step s,
// `size` when only 0 and the closing line are there (s is at least `size`), 0 when the lines
// are no such grid.
int spacing(const std::vector<int>& lines, int size) {
  if (lines.size() < 2 || lines.front() != 0 || lines.back() != size - 1) return 0;
  const std::size_t grid = lines.size() - 1;  // without the closing line
  if (grid == 1) return size;
  const int s = lines[1];
  if (s < 1) return 0;
  for (std::size_t i = 0; i < grid; ++i) {
    if (lines[i] != static_cast<int>(i) * s) return 0;
  }
  if (lines[grid - 1] + s < size) return 0;  // a line is missing before the closing one
  return s;
}

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

}  // namespace

std::string GridWatch::feed(std::string_view line) {
  if (line == "cleardevice") {
    inframe_ = true;
    verticals_.clear();
    horizontals_.clear();
    return "";
  }
  int x1, y1, x2, y2;
  char rest;
  if (!inframe_ || std::sscanf(std::string(line).c_str(), "line %d %d %d %d%c", &x1, &y1, &x2, &y2,
                               &rest) != 4) {
    return "";
  }
  std::vector<int>* lines = nullptr;
  int at = 0, closing = 0;
  if (x1 == x2 && y1 == 0 && y2 == bottom) {
    if (!horizontals_.empty()) return "a column after the rows: " + std::string(line);
    lines = &verticals_;
    at = x1;
    closing = right;
  } else if (y1 == y2 && x1 == 0 && x2 == right) {
    lines = &horizontals_;
    at = y1;
    closing = bottom;
  } else {
    return "a line that is no grid line: " + std::string(line);
  }
  // Only the closing line may repeat the one before it (at step 1, or when the step is the
  // closing line's own place).
  if (!lines->empty() && (at < lines->back() || (at == lines->back() && at != closing))) {
    return "grid lines not moving on: " + show(*lines) + " then " + std::to_string(at);
  }
  lines->push_back(at);
  return "";
}

std::string GridWatch::endframe() {
  if (!inframe_) return "";
  inframe_ = false;
  const int across = spacing(verticals_, right + 1), down = spacing(horizontals_, bottom + 1);
  // A step of 480 or more leaves only the edge rows; 640 or more, the edge columns too.
  const bool agree =
      across > 0 && down > 0 && (across <= bottom ? down == across : down == bottom + 1);
  if (!agree) {
    return "no grid of one positive step: columns " + show(verticals_) + "; rows " +
           show(horizontals_);
  }
  step_ = across;
  return "";
}

std::string overlayfault(const Overlays& o) {
  // Every place a move reaches is within these; the starting places are too.
  if (!within(o.barx, 1, 224) || !within(o.bary, 1, 449)) {
    return "colour bar at " + std::to_string(o.barx) + "," + std::to_string(o.bary);
  }
  if (!within(o.textx, 1, 440) || !within(o.texty, 1, 328)) {
    return "legend box at " + std::to_string(o.textx) + "," + std::to_string(o.texty);
  }
  return "";
}

}  // namespace fuzzkeys
