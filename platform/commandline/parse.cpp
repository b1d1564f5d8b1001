#include "platform/commandline/parse.h"

#include <algorithm>
#include <string_view>

#include "platform/streams/oneline.h"

namespace commandline {

namespace {

// One argument as an option: "--name=value" split at its first '=' (a single dash takes no
// value that way), anything else the name alone.
struct Argument {
  std::string name;
  std::string value;
  bool inline_value = false;
};

Argument split(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string::npos) return {argument, "", false};
  return {argument.substr(0, equals), argument.substr(equals + 1), true};
}

// What an argument that names no option is: a dash makes it an option unknown here.
std::string not_an_option(const std::string& argument) {
  if (argument.starts_with("-")) return "unknown option " + streams::quoted(argument);
  return "unexpected argument " + streams::quoted(argument);
}

const Option* find(std::span<const Option> options, std::string_view name) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const Option& option) { return option.name == name; });
  return found == options.end() ? nullptr : &*found;
}

// The two options, if one excludes the other, named in the order the program lists them.
std::string clash(const Option& a, const Option& b) {
  if (a.excludes != b.name && b.excludes != a.name) return "";
  const Option& first = &a < &b ? a : b;  // both are in the program's list
  const Option& second = &a < &b ? b : a;
  return "options " + std::string(first.name) + " and " + std::string(second.name) +
         " cannot be given together";
}

// Reads the options in order, remembering those already seen.
class Reader {
 public:
  Reader(std::span<const Option> options, const std::vector<std::string>& arguments,
         const Take& take)
      : options_(options), arguments_(arguments), take_(take) {}

  std::string readall() {
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string& argument = arguments_[next_++];
      if (argument == end_of_options.name) {
        if (next_ < arguments_.size())
          return "unexpected argument " + streams::quoted(arguments_[next_]);
        break;
      }
      if (std::string error = read_one(argument); !error.empty()) return error;
    }
    return missing();
  }

 private:
  std::string read_one(const std::string& argument) {
    Argument given = split(argument);
    const Option* option = find(options_, given.name);
    if (option == nullptr) return not_an_option(argument);
    if (std::find(seen_.begin(), seen_.end(), option) != seen_.end()) {
      return "option " + given.name + " given twice";
    }
    for (const Option* earlier : seen_) {
      if (std::string error = clash(*earlier, *option); !error.empty()) return error;
    }
    seen_.push_back(option);
    if (!option->takes_value) {
      if (given.inline_value) return "option " + given.name + " takes no value";
    } else if (!given.inline_value) {
      if (next_ >= arguments_.size()) return "option " + given.name + " needs a value";
      given.value = arguments_[next_++];  // whatever it looks like, even "--"
    }
    return take_(*option, given.value);
  }

  // The first option the program requires that the command line lacks.
  std::string missing() const {
    for (const Option& option : options_) {
      if (option.required && std::find(seen_.begin(), seen_.end(), &option) == seen_.end()) {
        return "option " + std::string(option.name) + " is required";
      }
    }
    return "";
  }

  std::span<const Option> options_;
  const std::vector<std::string>& arguments_;
  const Take& take_;
  std::size_t next_ = 0;
  std::vector<const Option*> seen_;
};

}  // namespace

std::string bad_value(const std::string& value, std::string_view what) {
  return "bad value " + streams::quoted(value) + " for " + std::string(what);
}

Outcome parse(std::span<const Option> options, const std::vector<std::string>& arguments,
              const Take& take) {
  const auto end = std::find(arguments.begin(), arguments.end(), end_of_options.name);
  auto asked = [&](std::string_view word) {
    return std::find(arguments.begin(), end, word) != end;
  };
  if (asked(help_option.name) || asked("-h")) return {Request::help, ""};
  if (asked(version_option.name)) return {Request::version, ""};
  return {Request::run, Reader(options, arguments, take).readall()};
}

}  // namespace commandline
