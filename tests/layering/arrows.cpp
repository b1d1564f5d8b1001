#include "tests/layering/arrows.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace layering {

namespace {

bool startswith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The items of a line of the table: separated by spaces or commas.
std::vector<std::string> items(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

constexpr std::string_view declarations = "platform/*.h";

// How much of `path` the folder holds (0: none of it), so that the longest folder wins.
std::size_t holds(const std::string& folder, const std::string& path) {
  if (folder == declarations) {
    const std::string_view top = "platform/";
    const bool attop = startswith(path, top) && path.find('/', top.size()) == std::string::npos;
    return attop ? top.size() : 0;
  }
  return startswith(path, folder) ? folder.size() : 0;
}

}  // namespace

Arrows Arrows::read(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the table of arrows " + path);
  try {
    return parse(in);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

Arrows Arrows::parse(std::istream& table) {
  Arrows a;
  std::map<std::string, std::vector<std::string>> roomlines;
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(number > 0 ? "line " + std::to_string(number) + ": " + why : why);
  };
  for (std::string line; std::getline(table, line);) {
    ++number;
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> words = items(text);
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (words[0] == "room") {
      if (words.size() < 3) fail("a room needs a name and its folders: " + text);
      for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i].back() != '/' && words[i] != declarations)
          fail("a room's folder ends in /: " + words[i]);
      }
      if (!roomlines.emplace(words[1], std::vector(words.begin() + 2, words.end())).second)
        fail("room " + words[1] + " given twice");
    } else if (words[0] == "part") {
      const std::size_t colon = text.find(" : ");
      words = items(text.substr(0, colon));
      if (words.size() < 3) fail("a part needs a name and its headers: " + text);
      Part part{"", std::vector(words.begin() + 2, words.end()),
                colon == std::string::npos ? "" : trimmed(text.substr(colon + 3))};
      if (!a.parts_.emplace(words[1], std::move(part)).second)
        fail("part " + words[1] + " given twice");
    } else if (words[0] == "uses") {
      const auto arrow = std::find(words.begin(), words.end(), "->");
      if (words.size() < 2 || words[1].back() != ':' || arrow - words.begin() < 3 ||
          arrow + 1 == words.end())
        fail("a library needs a name, its prefixes and its users: " + text);
      a.libraries_.push_back({words[1].substr(0, words[1].size() - 1),
                              std::vector(words.begin() + 2, arrow),
                              std::vector(arrow + 1, words.end())});
    } else if (words.size() >= 2 && words[1] == "->") {
      if (!a.arrows_.emplace(words[0], std::vector(words.begin() + 2, words.end())).second)
        fail("the arrows of " + words[0] + " given twice");
    } else {
      fail("neither a room, a part, a library nor a row of arrows: " + text);
    }
  }
  number = 0;  // what follows is about the whole table
  for (const auto& [room, folders] : roomlines) {
    if (!a.arrows_.contains(room)) fail("room " + room + " has no row of arrows");
  }
  for (const auto& [room, reach] : a.arrows_) {
    const auto line = roomlines.find(room);
    a.folders_[room] =
        line != roomlines.end() ? line->second : std::vector<std::string>{"platform/" + room + "/"};
  }
  for (auto& [name, part] : a.parts_) {
    if (a.arrows_.contains(name)) fail(name + " is both a room and a part");
    part.room = a.roomof(part.headers.front());
    for (const std::string& header : part.headers) {
      if (a.roomof(header) != part.room || !a.known(part.room))
        fail("the headers of part " + name + " are not all of one room of the table");
    }
  }
  for (const auto& [room, reach] : a.arrows_) {
    for (const std::string& to : reach) {
      if (to != "*" && !a.arrows_.contains(to) && !a.parts_.contains(to))
        fail(room + " -> " + to + ": no room or part of that name");
    }
  }
  for (const Library& library : a.libraries_) {
    for (const std::string& user : library.users) {
      if (user.back() != '/' && !a.arrows_.contains(user))
        fail("uses " + library.name + ": " + user + " is neither a room nor a folder");
    }
  }
  return a;
}

std::string Arrows::roomof(const std::string& path) const {
  std::string room;
  std::size_t longest = 0;
  for (const auto& [name, folders] : folders_) {
    for (const std::string& folder : folders) {
      const std::size_t length = holds(folder, path);
      if (length > longest) {
        longest = length;
        room = name;
      }
    }
  }
  if (room.empty() && startswith(path, "platform/")) {
    // A folder of platform/ that nobody has given a row yet.
    const std::string rest = path.substr(std::string_view("platform/").size());
    const std::size_t slash = rest.find('/');
    if (slash != std::string::npos) room = rest.substr(0, slash);
  }
  return room;
}

bool Arrows::known(const std::string& room) const {
  return arrows_.contains(room);
}

std::string Arrows::where(const std::string& room) const {
  if (room == "program") return "the program";
  const auto folders = folders_.find(room);
  if (folders == folders_.end()) return "platform/" + room + "/";
  return folders->second.front();
}

std::optional<std::string> Arrows::wronglibrary(const std::string& file, const std::string& from,
                                                const std::string& header) const {
  for (const Library& library : libraries_) {
    const bool its =
        std::any_of(library.prefixes.begin(), library.prefixes.end(),
                    [&](const std::string& prefix) { return startswith(header, prefix); });
    if (!its) continue;
    for (const std::string& user : library.users) {
      if (user.back() == '/' ? startswith(file, user) : from == user) return std::nullopt;
    }
    return file + " includes <" + header + ">: only " + where(library.users.front()) + " may use " +
           library.name;
  }
  return std::nullopt;
}

std::optional<std::string> Arrows::wrongarrow(const std::string& file, const std::string& header,
                                              bool angled) const {
  const std::string from = roomof(file);
  if (angled) return wronglibrary(file, from, header);
  const std::string to = roomof(header);
  if (to.empty() || to == from) return std::nullopt;
  const auto row = arrows_.find(from);
  // A room without a row waits for one: the check of the folders names it.
  if (row == arrows_.end()) return std::nullopt;
  const std::vector<std::string>& reach = row->second;
  if (contains(reach, "*") || contains(reach, to)) return std::nullopt;
  // Reaching a part of the room: only its headers.
  const Part* past = nullptr;
  for (const std::string& item : reach) {
    const auto part = parts_.find(item);
    if (part == parts_.end() || part->second.room != to) continue;
    if (contains(part->second.headers, header)) return std::nullopt;
    if (past == nullptr || past->why.empty()) past = &part->second;
  }
  const std::string why = past != nullptr && !past->why.empty()
                              ? past->why
                              : where(from) + " may not reach " + where(to);
  return file + " includes " + header + ": " + why;
}

}  // namespace layering
