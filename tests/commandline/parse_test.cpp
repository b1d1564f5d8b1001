// Reading a command line against a small program's options: how arguments split into
// options and values, where the options end, and the one line each mistake gets.
#include "platform/commandline/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using commandline::Option;
using commandline::Request;
using Args = std::vector<std::string>;

constexpr Option options[] = {
    {.name = "--flag", .takes_value = false},
    {.name = "--value"},
    {.name = "--left", .excludes = "--right"},
    {.name = "--right"},
};

struct Read {
  commandline::Outcome outcome;
  std::string taken;  // each option handed over, as "name=value;"
};

// The program refuses the value "bad", as a program says what is wrong with a value.
Read read(const Args& arguments, std::span<const Option> described = options) {
  Read result;
  result.outcome =
      commandline::parse(described, arguments, [&](const Option& option, const std::string& value) {
        result.taken += std::string(option.name) + "=" + value + ";";
        return value == "bad" ? "refused " + std::string(option.name) : std::string();
      });
  return result;
}

std::string shown(const Args& arguments) {
  std::string line;
  for (const std::string& a : arguments) line += "[" + a + "]";
  return line;
}

struct Case {
  Args arguments;
  Request request;
  std::string taken;
  std::string error;
};

TEST(Parse, SplitsValuesEndsAtTheDoubleDashAndNamesTheFirstMistake) {
  const Case cases[] = {
      {{}, Request::run, "", ""},
      {{"--value", "v", "--flag"}, Request::run, "--value=v;--flag=;", ""},
      // The value after '=' keeps any further '='; a separate value may look like anything.
      {{"--value=a=b"}, Request::run, "--value=a=b;", ""},
      {{"--value="}, Request::run, "--value=;", ""},
      {{"--value", "--flag"}, Request::run, "--value=--flag;", ""},
      {{"--value", "--"}, Request::run, "--value=--;", ""},
      {{"--flag", "--"}, Request::run, "--flag=;", ""},
      // Nothing may follow the end of the options, not even an option.
      {{"--flag", "--", "x"}, Request::run, "--flag=;", "unexpected argument 'x'"},
      {{"--", "--flag"}, Request::run, "", "unexpected argument '--flag'"},
      {{"--", "--"}, Request::run, "", "unexpected argument '--'"},
      {{"stray"}, Request::run, "", "unexpected argument 'stray'"},
      {{"=x"}, Request::run, "", "unexpected argument '=x'"},
      // An option unknown is named whole, with its value.
      {{"--nope"}, Request::run, "", "unknown option '--nope'"},
      {{"--nope=1"}, Request::run, "", "unknown option '--nope=1'"},
      {{"-f"}, Request::run, "", "unknown option '-f'"},
      {{"-"}, Request::run, "", "unknown option '-'"},
      {{"-value=1"}, Request::run, "", "unknown option '-value=1'"},
      {{"--bad\x1b[2J"}, Request::run, "", "unknown option '--bad\\x1b[2J'"},
      {{"--flag", "--flag"}, Request::run, "--flag=;", "option --flag given twice"},
      {{"--value=1", "--value", "2"}, Request::run, "--value=1;", "option --value given twice"},
      {{"--flag=1"}, Request::run, "", "option --flag takes no value"},
      {{"--flag="}, Request::run, "", "option --flag takes no value"},
      {{"--value"}, Request::run, "", "option --value needs a value"},
      {{"--flag", "--value"}, Request::run, "--flag=;", "option --value needs a value"},
      // Options that exclude each other are named in the program's order, whichever came
      // first, and before a missing value.
      {{"--left", "1", "--right"},
       Request::run,
       "--left=1;",
       "options --left and --right cannot be given together"},
      {{"--right=1", "--left=2"},
       Request::run,
       "--right=1;",
       "options --left and --right cannot be given together"},
      // The program's own complaint ends the reading there.
      {{"--value", "bad", "--nope"}, Request::run, "--value=bad;", "refused --value"},
      {{"--nope", "--value", "bad"}, Request::run, "", "unknown option '--nope'"},
      // Help and the version before "--" win over every mistake, and nothing is handed over.
      {{"--help"}, Request::help, "", ""},
      {{"-h"}, Request::help, "", ""},
      {{"--nope", "--value", "bad", "--help"}, Request::help, "", ""},
      {{"--version", "-h"}, Request::help, "", ""},
      {{"--value", "--version"}, Request::version, "", ""},
      {{"--flag", "--flag", "--version"}, Request::version, "", ""},
      {{"--", "--help"}, Request::run, "", "unexpected argument '--help'"},
      // The first "--" ends the search, even as a value: then "--help" is an option unknown.
      {{"--value", "--", "--help"}, Request::run, "--value=--;", "unknown option '--help'"},
      {{"--help=1"}, Request::run, "", "unknown option '--help=1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.arguments));
    const Read result = read(c.arguments);
    EXPECT_EQ(result.outcome.request, c.request);
    EXPECT_EQ(result.taken, c.taken);
    EXPECT_EQ(result.outcome.error, c.error);
  }
}

TEST(Parse, ARequiredOptionIsMissedOnlyOnceAllTheOthersAreGood) {
  constexpr Option withrequired[] = {{.name = "--value"}, {.name = "--must", .required = true}};
  EXPECT_EQ(read({"--must", "x"}, withrequired).outcome.error, "");
  EXPECT_EQ(read({"--value", "x"}, withrequired).outcome.error, "option --must is required");
  EXPECT_EQ(read({}, withrequired).outcome.error, "option --must is required");
  EXPECT_EQ(read({"--value", "bad"}, withrequired).outcome.error, "refused --value");
  EXPECT_EQ(read({"--value"}, withrequired).outcome.error, "option --value needs a value");
  EXPECT_EQ(read({"--help"}, withrequired).outcome.request, Request::help);
}

}  // namespace
