// The keys that the README and the manual page of brellix name are keys the program knows,
// and each does what its description says: checked by pressing it, in the program run on
// the headless back-end. And every command the program has is in both documents.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <tuple>

#include "control/keytable.h"
#include "platform/headless/keys.h"
#include "tests/docs/behaviour.h"
#include "tests/docs/documents.h"

namespace {

using docs::Behaviour;

// A document and the function that extracts its keys, so that the same tests run over Markdown and
// roff alike.
struct KeyDocument {
  const char* name;
  docs::KeySection (*read)();
};

docs::KeySection readmekeys() {
  return docs::markdownkeys(docs::markdownsection(docs::readsource("README.md"), "Keys"));
}
// The user's README, installed with the program.
docs::KeySection userreadmekeys() {
  return docs::markdownkeys(docs::markdownsection(docs::readsource("docs/README.md"), "Keys"));
}
docs::KeySection manualkeys() {
  return docs::roffkeys(docs::roffsection(docs::readsource("man/brellix.1"), "KEYS"));
}

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for bytes of UTF-8 text;
  // the cast prevents that.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The colour a description names: its words before any '(', ':', ',' or '.'.
std::string namedcolour(const std::string& description) {
  // Without any of these marks find_first_of gives npos and the whole text is taken. "Light red
  // (again: dark)" is cut to "light red " and then loses its trailing space.
  std::string name = lower(description.substr(0, description.find_first_of("(:,.")));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// What a description must say for what the key was seen to do; empty when it says it.
std::string mismatch(const Behaviour& b, const std::string& description) {
  const std::string text = lower(description);
  // Gives the missing words, quoted for the failure message, or an empty string when the
  // description has them.
  auto needs = [&](const std::string& words) {
    return text.find(words) == std::string::npos ? "the words \"" + words + "\"" : "";
  };
  switch (b.kind) {
    case Behaviour::nothing:
      return "an effect: the program ignores this key";
    case Behaviour::end:
      return needs("end");
    case Behaviour::textpage:
      return needs("text page");
    case Behaviour::movebar:
      return needs("colour bar");
    case Behaviour::movelegend:
      return needs("legend box");
    case Behaviour::redraw:
      break;
  }
  // Must come before the switch, which reads through the pointer.
  if (b.command == nullptr) return "a command: the key redraws, but is not in the key table";
  switch (b.command->action) {
    case Action::setcolour:
      // Compared whole rather than searched for, since "red" is also found in "light red".
      return namedcolour(description) == docs::colourname(b.colour)
                 ? ""
                 : "the colour \"" + docs::colourname(b.colour) + "\" first";
    case Action::finer:
      return needs("finer");
    case Action::coarser:
      return needs("coarser");
    case Action::reset:
      return needs("reset");
    case Action::flipbar:
      return needs("flip");
    default:
      return "a redraw it does not give";
  }
}

// GoogleTest finds this overload by the parameter's type and prints the document's name in place
// of the struct's raw bytes.
void PrintTo(const KeyDocument& document, std::ostream* os) {
  *os << document.name;
}

class DocumentedKeys : public ::testing::TestWithParam<KeyDocument> {
 protected:
  // Reads and parses the document anew for each test, so no test depends on another having run.
  void SetUp() override { section = GetParam().read(); }
  docs::KeySection section;
};

TEST_P(DocumentedKeys, EveryKeyNamedIsAKeystroke) {
  // Without this a document whose section is missing or renamed would pass, the loop having
  // nothing to check.
  ASSERT_FALSE(section.named.empty()) << "no keys found in " << GetParam().name;
  for (const std::string& key : section.named) {
    EXPECT_TRUE(headless::keytoken(key).has_value())
        << GetParam().name << " names the key '" << key << "', which is no keystroke";
  }
}

TEST_P(DocumentedKeys, EveryDescribedKeyDoesWhatItsDescriptionSays) {
  ASSERT_FALSE(section.entries.empty()) << "no keys described in " << GetParam().name;
  for (const docs::KeyEntry& entry : section.entries) {
    for (const std::string& key : entry.keys) {
      if (!headless::keytoken(key)) continue;  // reported by the test above
      // Each key gets a run of its own, so its effect is measured from the program's starting
      // state and not from what the key before it left behind.
      const std::string wanted = mismatch(docs::behaviour(key), entry.description);
      EXPECT_EQ(wanted, "") << GetParam().name << ": the description of '" << key << "' (\""
                            << entry.description << "\") lacks " << wanted;
    }
  }
}

TEST_P(DocumentedKeys, EveryCommandAndEveryMoveIsDescribed) {
  std::set<int> characters;
  // A set, so that several keys making the same move count once.
  std::set<std::tuple<int, int, int>> moves;  // overlay, dx, dy
  for (const docs::KeyEntry& entry : section.entries) {
    for (const std::string& key : entry.keys) {
      const auto keystroke = headless::keytoken(key);
      if (!keystroke) continue;
      // Recorded whatever the key does; the effect itself is compared in the test above.
      characters.insert(keystroke->character);
      const Behaviour b = docs::behaviour(key);
      if (b.kind == Behaviour::movebar || b.kind == Behaviour::movelegend) {
        moves.insert({b.kind, b.dx, b.dy});
      }
    }
  }
  for (const Command& command : keytable) {
    EXPECT_TRUE(characters.contains(command.character))
        << GetParam().name << " does not describe the command key with character "
        << static_cast<int>(command.character);
  }
  // Two overlays with four directions each make eight moves, and each must come from at least one
  // described key. The steps are exact: a key that moves an overlay by 50 would satisfy none of
  // them.
  for (int overlay : {Behaviour::movebar, Behaviour::movelegend}) {
    for (auto [dx, dy] : {std::pair{0, -100}, {0, 100}, {-100, 0}, {100, 0}}) {
      EXPECT_TRUE(moves.contains({overlay, dx, dy}))
          << GetParam().name << " describes no key that moves the "
          << (overlay == Behaviour::movebar ? "colour bar" : "legend box") << " by (" << dx << ", "
          << dy << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentedKeys,
                         ::testing::Values(KeyDocument{"README.md", readmekeys},
                                           KeyDocument{"man/brellix.1", manualkeys},
                                           KeyDocument{"docs/README.md", userreadmekeys}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "man/brellix.1" cannot serve. The index follows the order of the
                           // values above: a document added or moved there needs its name changed
                           // here too.
                           return std::string(info.index == 0   ? "Readme"
                                              : info.index == 1 ? "ManualPage"
                                                                : "UserReadme");
                         });

}  // namespace
