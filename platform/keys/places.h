// A back-end's table of its own key identities (an SDL scancode, a kernel key code, a DOM
// `code`) against the PC key each one is: the same record, checks and index for every table.
#pragma once

#include <array>
#include <cstddef>

#include "platform/keys/scancodes.h"

namespace keys {

template <typename Code>
struct Place {
  Code code;
  Position key;
};

// Whether no code is listed twice, nor any key but one that `may_repeat` allows for the
// place listed later (the ISO keyboard's key that takes another one's place).
template <typename Code, std::size_t N, typename MayRepeat>
constexpr bool distinct(const std::array<Place<Code>, N>& places, MayRepeat may_repeat) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (places[i].code == places[j].code) return false;
      if (places[i].key == places[j].key && !may_repeat(places[j])) return false;
    }
  }
  return true;
}

template <typename Code, std::size_t N>
constexpr bool distinct(const std::array<Place<Code>, N>& places) {
  return distinct(places, [](const Place<Code>&) { return false; });
}

// The keys indexed by code, for codes below `Size`; a code not listed has scan code 0.
template <std::size_t Size, typename Code, std::size_t N>
constexpr std::array<Position, Size> by_code(const std::array<Place<Code>, N>& places) {
  std::array<Position, Size> table{};
  for (const Place<Code>& place : places) table[static_cast<std::size_t>(place.code)] = place.key;
  return table;
}

}  // namespace keys
