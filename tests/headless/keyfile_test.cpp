// The keys of --keys-file, read as they are taken: a regular file checked whole before the
// run, a stream as far as its read-ahead, and what shows only during the run.
#include "platform/headless/keyfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

using headless::KeyFile;
using headless::KeyFileError;
using Keys = std::vector<keys::Keystroke>;

// Longer than the read-ahead and many blocks, with tokens across the blocks' edges.
std::string longscript() {
  std::string script;
  while (script.size() < 3 * KeyFile::readahead) script += "Backspace\tKP7\n+ 0x4838 ";
  return script;
}

Keys drain(KeyFile& file) {
  Keys keys;
  while (const auto key = file.next()) keys.push_back(*key);
  return keys;
}

// A pipe that `text` is written into, from a thread of its own, and then closed.
class Stream {
 public:
  explicit Stream(std::string text) {
    if (pipe(ends_) != 0) throw std::runtime_error("no pipe");
    writer_ = std::thread([this, text = std::move(text)] {
      std::size_t done = 0;
      while (done < text.size()) {
        const ssize_t wrote = write(ends_[1], text.data() + done, text.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
      }
      close(ends_[1]);
    });
  }
  ~Stream() {
    close(ends_[0]);  // a writer still blocked then fails and ends
    writer_.join();
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  int reader() const { return ends_[0]; }

 private:
  int ends_[2];
  std::thread writer_;
};

class KeyFileTest : public ::testing::Test {
 protected:
  int openfile(const std::string& text) {
    std::ofstream(dir / "keys", std::ios::binary) << text;
    return open((dir / "keys").c_str(), O_RDONLY | O_CLOEXEC);
  }
  testsupport::TempDir dir;
};

TEST_F(KeyFileTest, ARegularFileGivesTheKeysOfKeysOneAtATime) {
  for (const std::string& text : {std::string("R Up\nEsc"), std::string(""), longscript()}) {
    SCOPED_TRACE(text.substr(0, 20));
    KeyFile file(openfile(text), true, "keys");
    ASSERT_EQ(file.check(), "");
    EXPECT_EQ(drain(file), headless::keyscript(text).keys);
    EXPECT_FALSE(file.next().has_value());
  }
}

// Standard input may be a file read in part already: the script is the rest of it.
TEST_F(KeyFileTest, AFileIsReadFromWhereItStands) {
  const int descriptor = openfile("Bogus R Esc");
  ASSERT_EQ(lseek(descriptor, 6, SEEK_SET), 6);
  KeyFile file(descriptor, true, "keys");
  ASSERT_EQ(file.check(), "");
  EXPECT_EQ(drain(file), headless::keyscript("R Esc").keys);
}

TEST_F(KeyFileTest, ABadTokenAnywhereInAFileIsRefusedBeforeTheRun) {
  const std::string script = longscript();
  KeyFile file(openfile(script + "\nBogus\n"), true, "--keys-file 'keys'");
  const auto lines = std::count(script.begin(), script.end(), '\n');
  EXPECT_EQ(file.check(),
            "bad key token 'Bogus' in --keys-file 'keys', line " + std::to_string(lines + 2));
}

// What the file becomes after the check: the run takes no more than was checked, and a
// bad token that has come into it since ends the run there.
TEST_F(KeyFileTest, AFileChangedAfterTheCheck) {
  {
    const int descriptor = openfile("R Up ");
    KeyFile file(descriptor, true, "keys");
    ASSERT_EQ(file.check(), "");
    std::ofstream(dir / "keys", std::ios::app) << "Esc Bogus";
    EXPECT_EQ(drain(file), headless::keyscript("R Up").keys);
  }
  {
    const int descriptor = openfile("R Up Esc\n");
    KeyFile file(descriptor, true, "keys");
    ASSERT_EQ(file.check(), "");
    std::fstream(dir / "keys", std::ios::in | std::ios::out | std::ios::binary) << "R Bad Es\n";
    EXPECT_EQ(file.next(), headless::keytoken("R"));
    try {
      file.next();
      ADD_FAILURE() << "the bad token went by";
    } catch (const KeyFileError& error) {
      EXPECT_STREQ(error.what(), "bad key token 'Bad' in keys, line 1");
    }
  }
}

TEST_F(KeyFileTest, AStreamIsCheckedAsFarAsItsReadAhead) {
  // Within it: refused before the run, as a file.
  {
    Stream stream("R Up\nBogus Esc");
    KeyFile file(stream.reader(), false, "-");
    EXPECT_EQ(file.check(), "bad key token 'Bogus' in -, line 2");
  }
  // Long and good: all its keys, those of the read-ahead and those after.
  {
    Stream stream(longscript());
    KeyFile file(stream.reader(), false, "-");
    ASSERT_EQ(file.check(), "");
    EXPECT_EQ(drain(file), headless::keyscript(longscript()).keys);
  }
  // Past it: the keys up to the bad token, then the bad token ends the run.
  {
    Stream stream(longscript() + "Bogus R");
    KeyFile file(stream.reader(), false, "-");
    ASSERT_EQ(file.check(), "");
    const std::size_t good = headless::keyscript(longscript()).keys.size();
    for (std::size_t i = 0; i < good; ++i) ASSERT_TRUE(file.next().has_value()) << i;
    EXPECT_THROW(file.next(), KeyFileError);
  }
}

TEST_F(KeyFileTest, WhatCannotBeReadIsSaid) {
  KeyFile file(open(dir.path().c_str(), O_RDONLY | O_CLOEXEC), true, "--keys-file 'dir'");
  EXPECT_EQ(file.check(), "cannot read --keys-file 'dir': Is a directory");
}

}  // namespace
