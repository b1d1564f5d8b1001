#include "platform/headless/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/commandline/parse.h"
#include "platform/commandline/usage.h"
#include "platform/headless/keyfile.h"
#include "platform/headless/keys.h"
#include "platform/headless/places.h"
#include "platform/headless/screenfiles.h"
#include "platform/streams/oneline.h"

namespace headless {

namespace {

using commandline::bad_value;

// A whole decimal integer, optionally signed, that fits in T.
template <typename T>
bool whole_number(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars takes '-' but not '+'
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first != last;
}

// A bad key token, which the key reader has already made fit for one line.
std::string quote_token(const std::string& shown) {
  return "'" + shown + "'";
}

// The file of --keys-file opened, and its script checked before the run. Empty when they
// were; otherwise the error line, which names the file, or the bad token and its line.
std::string open_keys_file(const std::string& path, std::FILE* standardinput,
                           std::shared_ptr<KeyFile>& file) {
  const bool from_standard_input = path == "-";
  const std::string name = "--keys-file " + (from_standard_input ? std::string("- (standard input)")
                                                                 : streams::quoted(path));
  const int descriptor = from_standard_input ? fileno(standardinput)
                                             : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return "cannot open " + name + ": " + std::strerror(errno);
  file = std::make_shared<KeyFile>(descriptor, !from_standard_input, name);
  return "";
}

// Whether two names are, or will be once the directories are made, the same file.
bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::optional<Place> placea = placeof(a), placeb = placeof(b);
  return placea && placeb && *placea == *placeb;
}

// Whether the trace would be written over one of the screen files: its directory is the
// output directory, by any name, also where neither exists yet.
bool traces_on_a_screen(const Options& options) {
  const std::filesystem::path trace = options.tracefile;
  if (!is_screen_file(trace.filename().string())) return false;
  return same_place(trace.has_parent_path() ? trace.parent_path() : ".", options.out);
}

// brellix-replay's options, in the order --help lists them.
constexpr commandline::Option options[] = {
    {.name = "--keys",
     .shown = "--keys \"KEYS\"",
     .help = "keystrokes separated by spaces (default: none)",
     .excludes = "--keys-file"},
    {.name = "--keys-file",
     .shown = "--keys-file FILE",
     .help = "instead of --keys, for long scripts: the keystrokes in FILE (- for\n"
             "standard input), separated by spaces, tabs or line ends; read as\n"
             "they are taken, a file checked whole first, a pipe its first 64 KiB"},
    {.name = "--out",
     .shown = "--out DIR",
     .help = "where the screens go; created if missing, and the screen files\n"
             "(NNNN.png, .txt, .attr) of an earlier run removed (required);\n"
             "one run at a time",
     .required = true},
    {.name = "--screens",
     .shown = "--screens last",
     .help = "write only the screen of the last wait (default: all)"},
    {.name = "--trace",
     .shown = "--trace FILE",
     .help = "write one line per platform operation the program calls (not\n"
             "into one of the screen files, nor the key file, nor where a\n"
             "symbolic link is)"},
    {.name = "--adapter",
     .shown = "--adapter A",
     .help = "detection finds vga (driver 9 mode 2), ega (3 1) or none\n"
             "(default: vga)"},
    {.name = "--fail-init",
     .shown = "--fail-init CODE",
     .help = "entering graphics fails with the negative error code CODE"},
    {.name = "--fail-alloc",
     .shown = "--fail-alloc N",
     .help = "the N-th heap allocation (1-based) returns a null pointer"},
};

// What the options say, the file of --keys-file not yet opened: that waits until the whole
// command line is known to be good.
struct Given {
  Options options;
  std::string keysfile;
};

// A file or directory name, which cannot be empty.
std::string takename(std::string& name, std::string_view option, std::string_view what,
                     const std::string& value) {
  if (value.empty()) {
    return "option " + std::string(option) + " needs " + std::string(what) + ", not an empty name";
  }
  name = value;
  return "";
}

std::string takekeys(Settings& settings, const std::string& value) {
  KeyScript script = keyscript(value);
  if (!script.bad.empty()) return "bad key token " + quote_token(script.bad) + " in --keys";
  settings.keys = std::move(script.keys);
  return "";
}

std::string take_screens(Options& options, const std::string& value) {
  if (value != "all" && value != "last") return bad_value(value, "--screens (all or last)");
  options.lastonly = value == "last";
  return "";
}

std::string take_adapter(Settings& settings, const std::string& value) {
  constexpr std::pair<std::string_view, Adapter> adapters[] = {
      {"vga", Adapter::vga}, {"ega", Adapter::ega}, {"none", Adapter::none}};
  for (const auto& [name, adapter] : adapters) {
    if (value == name) {
      settings.adapter = adapter;
      return "";
    }
  }
  return bad_value(value, "--adapter (vga, ega or none)");
}

std::string take_fail_init(Settings& settings, const std::string& value) {
  int code = 0;
  if (!whole_number(value, code) || code >= 0) {
    return bad_value(value, "--fail-init (a negative error code)");
  }
  settings.failinit = code;
  return "";
}

std::string take_fail_alloc(Settings& settings, const std::string& value) {
  long long count = 0;
  if (!whole_number(value, count) || count < 1 ||
      static_cast<unsigned long long>(count) > std::numeric_limits<std::size_t>::max()) {
    return bad_value(value, "--fail-alloc (a count from 1)");
  }
  settings.failalloc = static_cast<std::size_t>(count);
  return "";
}

// Notes an option's value, or says what is wrong with it.
std::string take(Given& given, std::string_view name, const std::string& value) {
  Options& options = given.options;
  if (name == "--keys") return takekeys(options.settings, value);
  if (name == "--keys-file") return takename(given.keysfile, name, "a file", value);
  if (name == "--out") return takename(options.out, name, "a directory", value);
  if (name == "--screens") return take_screens(options, value);
  if (name == "--trace") return takename(options.tracefile, name, "a file", value);
  if (name == "--adapter") return take_adapter(options.settings, value);
  if (name == "--fail-init") return take_fail_init(options.settings, value);
  return take_fail_alloc(options.settings, value);
}

// The checks that need the whole command line: the trace kept off the screen files, the
// key file opened and its script checked, and kept apart from the trace.
std::string check_together(Given& given, std::FILE* standardinput) {
  Options& options = given.options;
  if (!options.tracefile.empty() && traces_on_a_screen(options)) {
    return "option --trace " + streams::quoted(options.tracefile) +
           " names a screen file of --out " + streams::quoted(options.out);
  }
  if (given.keysfile.empty()) return "";
  std::shared_ptr<KeyFile> file;
  if (std::string error = open_keys_file(given.keysfile, standardinput, file); !error.empty()) {
    return error;
  }
  // The trace is made under a new name and renamed onto its own: at the key file's name,
  // the script would be gone.
  if (!options.tracefile.empty()) {
    const std::optional<Place> keys = file->place(), trace = placeof(options.tracefile);
    if (keys && trace && *keys == *trace) {
      return "option --trace " + streams::quoted(options.tracefile) +
             " names the file the keys are read from";
    }
  }
  if (std::string error = file->check(); !error.empty()) return error;
  options.settings.morekeys = [file] { return file->next(); };
  return "";
}

}  // namespace

const std::string& usage() {
  static const std::string text = commandline::usage(
      "Usage: brellix-replay [--keys \"KEYS\" | --keys-file FILE] --out DIR [--screens all|last]\n"
      "                      [--trace FILE] [--adapter vga|ega|none] [--fail-init CODE]\n"
      "                      [--fail-alloc N] [--]\n"
      "       brellix-replay --help | --version\n"
      "\n"
      "Runs the test pattern program headless: keys come from KEYS or FILE, and the screen at\n"
      "every wait for a key is written to DIR as NNNN.png (graphics, 640 x 480, indexed colour),\n"
      "or NNNN.txt, NNNN.attr and NNNN.png (text mode), numbered from 0000.\n"
      "\n",
      options,
      "Key tokens: a printable ASCII character (a R + - * 5 ...), with its US keyboard scan\n"
      "code; Esc Enter Space Tab Backspace; Up Down Left Right Home End PgUp PgDn Ins Del;\n"
      "F1 ... F10; KP0 ... KP9 KP+ KP- KP* KP/ KP. KPEnter (keypad, Num Lock on); 0xHHHH, the\n"
      "raw AX value of the BIOS keyboard service (scan code in the high byte).\n"
      "\n"
      "Files are written whole or not at all: each under a temporary name beside it, renamed\n"
      "into place when complete, never through a symbolic link.\n"
      "\n"
      "Exit status: the program's own when it ends by itself; 2 for a bad command line (or a\n"
      "bad key past a pipe's first 64 KiB); 3 when the keys ran out while the program waited\n"
      "for one; 4 when a file (or standard output) could not be written, or another run is\n"
      "writing into DIR; 128 + N when signal N (SIGTERM, SIGINT, SIGHUP, SIGPIPE, or any other\n"
      "that ends a process but for those of a fault of its own) ended the run, after removing\n"
      "the file being written and ending the trace with a whole line.\n");
  return text;
}

Parsed parse_options(const std::vector<std::string>& arguments, std::FILE* standardinput) {
  Given given;
  const commandline::Outcome outcome = commandline::parse(
      options, arguments, [&](const commandline::Option& option, const std::string& value) {
        return take(given, option.name, value);
      });
  Parsed parsed;
  parsed.help = outcome.request == commandline::Request::help;
  parsed.version = outcome.request == commandline::Request::version;
  parsed.error = outcome.error;
  if (parsed.help || parsed.version) return parsed;
  if (parsed.error.empty()) parsed.error = check_together(given, standardinput);
  parsed.options = std::move(given.options);
  return parsed;
}

}  // namespace headless
