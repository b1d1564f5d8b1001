// The command characters, searched in order; the first match selects the action.
#pragma once

#include <array>
#include <cstdint>

enum class Action { end, reset, finer, coarser, flipbar, text, setcolour };

struct Command {
  unsigned char character;
  Action action;
  std::int16_t colour;  // for setcolour
};

constexpr std::array<Command, 22> keytable{{
    {27, Action::end, 0},         {'*', Action::reset, 0},      {'+', Action::finer, 0},
    {'-', Action::coarser, 0},    {'B', Action::setcolour, 9},  {'C', Action::setcolour, 11},
    {'F', Action::flipbar, 0},    {'G', Action::setcolour, 10}, {'M', Action::setcolour, 13},
    {'R', Action::setcolour, 12}, {'T', Action::text, 0},       {'W', Action::setcolour, 15},
    {'Y', Action::setcolour, 14}, {'b', Action::setcolour, 1},  {'c', Action::setcolour, 3},
    {'f', Action::flipbar, 0},    {'g', Action::setcolour, 2},  {'m', Action::setcolour, 5},
    {'r', Action::setcolour, 4},  {'t', Action::text, 0},       {'w', Action::setcolour, 7},
    {'y', Action::setcolour, 6},
}};

// The command for a character, or nullptr when it is none.
constexpr const Command* findcommand(int character) {
  for (const Command& command : keytable) {
    if (command.character == character) return &command;
  }
  return nullptr;
}
