// A check over many items (pixels, cells) that fails with one message: the first wrong item,
// what is wrong with it, and how many are wrong in all, instead of a line per item.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// `check(i)` for i in [0, count): empty when item i is right, else what is wrong with it.
template <class Check>
::testing::AssertionResult eachitem(int count, Check check) {
  int wrong = 0;
  std::string first;
  for (int i = 0; i < count; ++i) {
    std::string fault = check(i);
    if (fault.empty()) continue;
    if (wrong++ == 0) first = std::move(fault);
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " of " << count << " wrong, the first: " << first;
}

// The same over a grid, row by row: `check(x, y)` for x in [0, width), y in [0, height).
template <class Check>
::testing::AssertionResult eachcell(int width, int height, Check check) {
  return eachitem(width * height, [&](int i) { return check(i % width, i / width); });
}

// "(x, y) is 3, not 7" when the two differ, else empty: the usual fault of one item.
inline std::string differs(int x, int y, int actual, int expected) {
  if (actual == expected) return {};
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(actual) +
         ", not " + std::to_string(expected);
}

}  // namespace testsupport
