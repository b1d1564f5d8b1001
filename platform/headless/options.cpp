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
#include <set>
#include <string_view>

#include "platform/headless/keyfile.h"
#include "platform/headless/keys.h"
#include "platform/headless/places.h"
#include "platform/headless/screenfiles.h"
#include "platform/streams/oneline.h"

namespace headless {

const char* const usage =
    "Usage: brellix-replay [--keys \"KEYS\" | --keys-file FILE] --out DIR [--screens all|last]\n"
    "                      [--trace FILE] [--adapter vga|ega|none] [--fail-init CODE]\n"
    "                      [--fail-alloc N] [--]\n"
    "       brellix-replay --help | --version\n"
    "\n"
    "Runs the test pattern program headless: keys come from KEYS or FILE, and the screen at\n"
    "every wait for a key is written to DIR as NNNN.png (graphics, 640 x 480, indexed colour),\n"
    "or NNNN.txt, NNNN.attr and NNNN.png (text mode), numbered from 0000.\n"
    "\n"
    "  --keys \"KEYS\"      keystrokes separated by spaces (default: none)\n"
    "  --keys-file FILE   instead of --keys, for long scripts: the keystrokes in FILE (- for\n"
    "                     standard input), separated by spaces, tabs or line ends; read as\n"
    "                     they are taken, a file checked whole first, a pipe its first 64 KiB\n"
    "  --out DIR          where the screens go; created if missing, and the screen files\n"
    "                     (NNNN.png, .txt, .attr) of an earlier run removed (required);\n"
    "                     one run at a time\n"
    "  --screens last     write only the screen of the last wait (default: all)\n"
    "  --trace FILE       write one line per platform operation the program calls (not\n"
    "                     into one of the screen files, nor the key file, nor where a\n"
    "                     symbolic link is)\n"
    "  --adapter A        detection finds vga (driver 9 mode 2), ega (3 1) or none\n"
    "                     (default: vga)\n"
    "  --fail-init CODE   entering graphics fails with the negative error code CODE\n"
    "  --fail-alloc N     the N-th heap allocation (1-based) returns a null pointer\n"
    "  -h, --help         print this and exit\n"
    "  --version          print the version and exit\n"
    "  --                 the end of the options\n"
    "\n"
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
    "the file being written and ending the trace with a whole line.\n";

namespace {

// A whole decimal integer, optionally signed, that fits in T.
template <typename T>
bool wholenumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars takes '-' but not '+'
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first != last;
}

// A bad key token, which the key reader has already made fit for one line.
std::string quotetoken(const std::string& shown) {
  return "'" + shown + "'";
}

// The file of --keys-file opened, and its script checked before the run. Empty when they
// were; otherwise the error line, which names the file, or the bad token and its line.
std::string openkeysfile(const std::string& path, std::FILE* standardinput,
                         std::shared_ptr<KeyFile>& file) {
  const bool fromstandardinput = path == "-";
  const std::string name = "--keys-file " + (fromstandardinput ? std::string("- (standard input)")
                                                               : streams::quoted(path));
  const int descriptor = fromstandardinput ? fileno(standardinput)
                                           : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return "cannot open " + name + ": " + std::strerror(errno);
  file = std::make_shared<KeyFile>(descriptor, !fromstandardinput, name);
  return "";
}

// Whether two names are, or will be once the directories are made, the same file.
bool sameplace(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::optional<Place> placea = placeof(a), placeb = placeof(b);
  return placea && placeb && *placea == *placeb;
}

// Whether the trace would be written over one of the screen files: its directory is the
// output directory, by any name, also where neither exists yet.
bool tracesonascreen(const Options& options) {
  const std::filesystem::path trace = options.tracefile;
  if (!isscreenfile(trace.filename().string())) return false;
  return sameplace(trace.has_parent_path() ? trace.parent_path() : ".", options.out);
}

}  // namespace

Parsed parseoptions(const std::vector<std::string>& arguments, std::FILE* standardinput) {
  Parsed parsed;
  // Asking for help or the version wins over any mistake on the command line before "--".
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  auto given = [&](std::string_view word) {
    return std::find(arguments.begin(), end, word) != end;
  };
  parsed.help = given("--help") || given("-h");
  parsed.version = !parsed.help && given("--version");
  if (parsed.help || parsed.version) return parsed;
  static const std::set<std::string_view> known{"--keys",      "--keys-file", "--out",
                                                "--screens",   "--trace",     "--adapter",
                                                "--fail-init", "--fail-alloc"};
  Options& options = parsed.options;
  std::set<std::string> seen;
  std::string keysfile;  // read once the whole command line is known to be good
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--") {
      if (i + 1 < arguments.size())
        return fail("unexpected argument " + streams::quoted(arguments[i + 1]));
      break;
    }
    std::string name = arguments[i];
    std::string value;
    bool inlinevalue = false;
    if (std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      inlinevalue = true;
    }
    if (!known.contains(name)) {
      if (name.starts_with("-")) return fail("unknown option " + streams::quoted(arguments[i]));
      return fail("unexpected argument " + streams::quoted(arguments[i]));
    }
    if (!seen.insert(name).second) return fail("option " + name + " given twice");
    if (seen.contains("--keys") && seen.contains("--keys-file")) {
      return fail("options --keys and --keys-file cannot be given together");
    }
    if (!inlinevalue) {
      if (i + 1 >= arguments.size()) return fail("option " + name + " needs a value");
      value = arguments[++i];
    }

    if (name == "--keys") {
      KeyScript script = keyscript(value);
      if (!script.bad.empty())
        return fail("bad key token " + quotetoken(script.bad) + " in --keys");
      options.settings.keys = std::move(script.keys);
    } else if (name == "--keys-file") {
      if (value.empty()) return fail("option --keys-file needs a file, not an empty name");
      keysfile = value;
    } else if (name == "--out") {
      if (value.empty()) return fail("option --out needs a directory, not an empty name");
      options.out = value;
    } else if (name == "--screens") {
      if (value != "all" && value != "last") {
        return fail("bad value " + streams::quoted(value) + " for --screens (all or last)");
      }
      options.lastonly = value == "last";
    } else if (name == "--trace") {
      if (value.empty()) return fail("option --trace needs a file, not an empty name");
      options.tracefile = value;
    } else if (name == "--adapter") {
      if (value == "vga") {
        options.settings.adapter = Adapter::vga;
      } else if (value == "ega") {
        options.settings.adapter = Adapter::ega;
      } else if (value == "none") {
        options.settings.adapter = Adapter::none;
      } else {
        return fail("bad value " + streams::quoted(value) + " for --adapter (vga, ega or none)");
      }
    } else if (name == "--fail-init") {
      int code = 0;
      if (!wholenumber(value, code) || code >= 0) {
        return fail("bad value " + streams::quoted(value) +
                    " for --fail-init (a negative error code)");
      }
      options.settings.failinit = code;
    } else if (name == "--fail-alloc") {
      long long count = 0;
      if (!wholenumber(value, count) || count < 1 ||
          static_cast<unsigned long long>(count) > std::numeric_limits<std::size_t>::max()) {
        return fail("bad value " + streams::quoted(value) + " for --fail-alloc (a count from 1)");
      }
      options.settings.failalloc = static_cast<std::size_t>(count);
    }
  }
  if (options.out.empty()) return fail("option --out is required");
  if (!options.tracefile.empty() && tracesonascreen(options)) {
    return fail("option --trace " + streams::quoted(options.tracefile) +
                " names a screen file of --out " + streams::quoted(options.out));
  }
  if (!keysfile.empty()) {
    std::shared_ptr<KeyFile> file;
    if (std::string error = openkeysfile(keysfile, standardinput, file); !error.empty()) {
      return fail(std::move(error));
    }
    // The trace is made under a new name and renamed onto its own: at the key file's name,
    // the script would be gone.
    if (!options.tracefile.empty()) {
      const std::optional<Place> keys = file->place(), trace = placeof(options.tracefile);
      if (keys && trace && *keys == *trace) {
        return fail("option --trace " + streams::quoted(options.tracefile) +
                    " names the file the keys are read from");
      }
    }
    if (std::string error = file->check(); !error.empty()) return fail(std::move(error));
    options.settings.morekeys = [file] { return file->next(); };
  }
  return parsed;
}

}  // namespace headless
