// The digest the stored screen list is made of, against the published test vectors and
// against sha256sum over every padding case (lengths around the 56- and 64-byte edges).
#include "tests/support/sha256.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::sha256;

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, AgreesWithSha256sumAtEveryLengthUpTo130) {
  const testsupport::TempDir dir;
  std::string bytes;
  for (int length = 0; length <= 130; ++length) {
    SCOPED_TRACE(length);
    { std::ofstream(dir / "in", std::ios::binary) << bytes; }
    const testsupport::Ran ran =
        testsupport::run({.argv = {"sha256sum"}, .in = dir / "in", .out = dir / "out"}, 10s);
    ASSERT_EQ(ran.status, 0) << "sha256sum (coreutils) is needed for this check";
    EXPECT_EQ(ran.out.substr(0, 64), sha256(bytes));
    bytes += static_cast<char>(length * 37 + 11);
  }
}

}  // namespace
