// The source package against the rest of the tree, without building it: debian/control
// builds with what scripts/setup installs, the Debian changelog is of this version, the
// copyright file is the project's own; and every test of this build carries one of the
// labels that the README names, so that a packager's choice of labels leaves none out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/readfile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::set<std::string>;

const fs::path source = BRELLIX_SOURCE_DIR;

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// One field of the first paragraph of a Debian control file, its continuation lines joined.
std::string controlfield(const std::string& control, const std::string& name) {
  std::istringstream in(control);
  std::string value;
  bool inside = false;
  for (std::string line; std::getline(in, line) && !line.empty();) {
    if (line.starts_with(" ") || line.starts_with("\t")) {
      if (inside) value += " " + trim(line);
    } else {
      inside = line.starts_with(name + ":");
      if (inside) value = trim(line.substr(name.size() + 1));
    }
  }
  return value;
}

// A relation field's packages: those with a build profile restriction (<!nocheck>) apart
// from the others, without versions or architectures.
struct Relations {
  Names always, nocheck;
};
Relations relations(const std::string& field) {
  Relations result;
  std::istringstream in(field);
  for (std::string item; std::getline(in, item, ',');) {
    item = trim(item);
    if (item.empty()) continue;
    EXPECT_EQ(item.find('|'), std::string::npos) << "an alternative: " << item;
    const std::string name = item.substr(0, item.find_first_of(" ([<"));
    if (item.find("<!nocheck>") != std::string::npos) {
      result.nocheck.insert(name);
    } else {
      EXPECT_EQ(item.find('<'), std::string::npos) << "a profile other than !nocheck: " << item;
      result.always.insert(name);
    }
  }
  return result;
}

// The packages of one bash array of scripts/setup ("build=(" ... ")"), one a line.
Names setuplist(const std::string& array) {
  std::istringstream script(testsupport::readfile(source / "scripts/setup"));
  Names names;
  bool inside = false;
  for (std::string line; std::getline(script, line);) {
    if (line == array + "=(") {
      inside = true;
    } else if (inside && line == ")") {
      break;
    } else if (inside && !trim(line).starts_with("#") && !trim(line).empty()) {
      names.insert(trim(line));
    }
  }
  EXPECT_FALSE(names.empty()) << "no " << array << "=( ... ) list in scripts/setup";
  return names;
}

std::string describe(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text.empty() ? " (none)" : text;
}

Names minus(const Names& from, const Names& taken) {
  Names rest;
  for (const std::string& name : from) {
    if (!taken.contains(name)) rest.insert(name);
  }
  return rest;
}

// What a clean chroot installs to build the package is what a developer's machine gets
// from scripts/setup: the build list is the Build-Depends that hold always (build-essential
// is implied in every Debian build, debhelper-compat is the packaging's own), and the
// packages that only the build-time tests need are in the test list.
TEST(SourcePackage, BuildsWithWhatSetupInstalls) {
  const std::string control = testsupport::readfile(source / "debian/control");
  const Relations builddepends = relations(controlfield(control, "Build-Depends"));
  ASSERT_FALSE(builddepends.always.empty()) << "no Build-Depends in debian/control";
  const Names build = setuplist("build");
  const Names test = setuplist("test");

  ASSERT_TRUE(builddepends.always.contains("debhelper-compat"));
  const Names always = minus(builddepends.always, {"debhelper-compat"});
  EXPECT_TRUE(build.contains("build-essential"));
  const Names built = minus(build, {"build-essential"});
  EXPECT_EQ(minus(always, built), Names{})
      << "in Build-Depends, not in scripts/setup's build list:" << describe(minus(always, built));
  EXPECT_EQ(minus(built, always), Names{})
      << "in scripts/setup's build list, not in Build-Depends:" << describe(minus(built, always));
  EXPECT_EQ(minus(builddepends.nocheck, test), Names{})
      << "in Build-Depends for the tests, not in scripts/setup's test list:"
      << describe(minus(builddepends.nocheck, test));
  // The package's own checks build it with debhelper.
  EXPECT_TRUE(test.contains("debhelper")) << "scripts/setup's test list has no debhelper";
}

TEST(SourcePackage, IsOfThisVersionWithADebianRevision) {
  const std::string changelog = testsupport::readfile(source / "debian/changelog");
  EXPECT_TRUE(changelog.starts_with("brellix (" BRELLIX_VERSION "-")) << changelog.substr(0, 40);
  const std::string upstream = testsupport::readfile(source / "packaging/changelog");
  EXPECT_TRUE(upstream.starts_with("brellix (" BRELLIX_VERSION ")")) << upstream.substr(0, 40);
}

TEST(SourcePackage, CopyrightIsTheProjectsOwn) {
  EXPECT_TRUE(testsupport::readfile(source / "debian/copyright") ==
              testsupport::readfile(source / "packaging/copyright"))
      << "debian/copyright differs from packaging/copyright";
}

// The names of the tests that `ctest -N` lists with these extra arguments.
Names listedtests(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{CMAKE_CTEST_COMMAND, "--test-dir", BRELLIX_BINARY_DIR, "-N"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const testsupport::Ran listed = testsupport::capture(argv, 120s);
  EXPECT_EQ(listed.status, 0) << listed.err;
  Names names;
  std::istringstream lines(listed.out);
  const std::regex test(R"(^\s*Test\s+#\d+: (\S+)$)");
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, test)) names.insert(match[1]);
  }
  return names;
}

// The labels the README's part on tests names in backticks.
Names readmelabels() {
  const std::string readme = testsupport::readfile(source / "README.md");
  const auto part = readme.find("\n## Tests\n");
  if (part == std::string::npos) return {};
  const std::string text = readme.substr(part, readme.find("\n## ", part + 1) - part);
  Names labels;
  const std::regex row(R"(\n\| `([a-z0-9]+)` \|)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator();
       ++it) {
    labels.insert((*it)[1]);
  }
  return labels;
}

TEST(Labels, EveryTestHasOneLevelAndTheReadmeNamesThem) {
  const Names levels{"unit", "behaviour", "e2e", "browser", "package"};
  Names documented = levels;
  documented.insert("vm");
  EXPECT_EQ(readmelabels(), documented) << "the README's table in \"## Tests\"";

  const Names all = listedtests({});
  ASSERT_TRUE(all.contains("Labels.EveryTestHasOneLevelAndTheReadmeNamesThem"))
      << "ctest does not list this test: " << all.size() << " tests";
  EXPECT_EQ(listedtests({"--label-exclude", "^(unit|behaviour|e2e|browser|package)$"}), Names{})
      << "tests without a level's label";
  std::map<std::string, std::string> levelof;
  for (const std::string& level : levels) {
    for (const std::string& name : listedtests({"--label-regex", "^" + level + "$"})) {
      const auto [where, added] = levelof.emplace(name, level);
      EXPECT_TRUE(added) << name << " is labelled both " << where->second << " and " << level;
    }
  }
  for (const std::string& name : listedtests({"--label-regex", "^vm$"})) {
    EXPECT_EQ(levelof[name], "e2e") << name << " runs in the virtual machine";
  }
}

}  // namespace
