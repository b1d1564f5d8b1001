#include "platform/commandline/usage.h"

#include <algorithm>
#include <array>

namespace commandline {

namespace {

std::string_view shown_form(const Option& option) {
  return option.shown.empty() ? option.name : option.shown;
}

// The help's column starts this far past the longest option.
constexpr std::size_t gap = 3;
constexpr std::string_view indent = "  ";

// One option's entry: its form, then its help in the column, a line below for each line
// break in the help.
void entry(std::string& text, const Option& option, std::size_t column) {
  const std::string_view form = shown_form(option);
  text.append(indent).append(form).append(column - indent.size() - form.size(), ' ');
  std::string_view help = option.help;
  for (std::size_t lineend; (lineend = help.find('\n')) != std::string_view::npos;) {
    text.append(help.substr(0, lineend)).append("\n").append(column, ' ');
    help.remove_prefix(lineend + 1);
  }
  text.append(help).append("\n");
}

}  // namespace

std::string usage(std::string_view head, std::span<const Option> options, std::string_view tail) {
  const std::array<Option, 3> own{help_option, version_option, end_of_options};
  std::size_t widest = 0;
  for (const Option& option : options) widest = std::max(widest, shown_form(option).size());
  for (const Option& option : own) widest = std::max(widest, shown_form(option).size());
  const std::size_t column = indent.size() + widest + gap;

  std::string text(head);
  for (const Option& option : options) entry(text, option, column);
  for (const Option& option : own) entry(text, option, column);
  return text.append("\n").append(tail);
}

}  // namespace commandline
