#include "platform/headless/pngdeflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace headless {

namespace {

constexpr std::size_t window = 32768;  // how far back a match may reach
constexpr std::size_t longest = 258;   // the longest match
constexpr std::size_t shortest = 3;    // the shortest
constexpr int endofblock = 256;
constexpr int litlensymbols = 286, distancesymbols = 30, lengthsymbols = 19;
constexpr int codelimit = 15, lengthcodelimit = 7;  // the longest Huffman codes allowed

// A literal byte (distance 0) or a match of `value` bytes `distance` back.
struct Symbol {
  std::uint16_t value;
  std::uint16_t distance;
};

// Bits go out from the lowest up, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void put(std::uint32_t bits, int count) {
    pending_ |= std::uint64_t{bits} << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(pending_ >> (8 * i)));
      pending_ >>= 32;
      filled_ -= 32;
    }
  }

  void finish() {
    for (; filled_ > 0; filled_ -= 8) {
      out_.push_back(static_cast<std::uint8_t>(pending_));
      pending_ >>= 8;
    }
    filled_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t pending_ = 0;
  int filled_ = 0;
};

// The length codes 257-285: the shortest length of each and its count of extra bits.
constexpr std::array<std::uint16_t, 29> lengthbase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthextra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// For each match length, the index of its code among the length codes.
constexpr std::array<std::uint8_t, longest + 1> lengthindex = [] {
  std::array<std::uint8_t, longest + 1> table{};
  for (std::size_t length = shortest; length <= longest; ++length) {
    std::size_t code = 0;
    while (code + 1 < lengthbase.size() && lengthbase[code + 1] <= length) ++code;
    table[length] = static_cast<std::uint8_t>(code);
  }
  return table;
}();

// Distances d > 4 have code 2n or 2n + 1, where 2^n <= d - 1 < 2^(n+1), chosen by the bit
// below the top one, and n - 1 extra bits.
struct DistanceCode {
  int code, extra;
  std::uint32_t base;
};

DistanceCode distancecode(std::uint32_t distance) {
  if (distance <= 4) return {static_cast<int>(distance - 1), 0, distance};
  const std::uint32_t less = distance - 1;
  const int top = 31 - __builtin_clz(less);
  const int code = 2 * top + static_cast<int>((less >> (top - 1)) & 1);
  return {code, top - 1, ((2u + (static_cast<std::uint32_t>(code) & 1)) << (top - 1)) + 1};
}

// How many bytes from `a` on equal those from `b` on, up to `most`, a word at a time.
inline std::size_t common(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
  std::size_t n = 0;
  for (; n + 8 <= most; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<std::size_t>(__builtin_ctzll(x ^ y) >> 3);
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

constexpr int hashbits = 14;

std::uint32_t hashof(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - hashbits);
}

// The longest match at `at`: with the row above, the row above that or the byte before,
// else with the places whose next four bytes hashed the same (the latest few, newest first).
class Matcher {
 public:
  Matcher(const std::uint8_t* data, std::size_t size, std::size_t row)
      : data_(data),
        size_(size),
        near_{row, 2 * row, 1},
        head_(std::size_t{1} << hashbits, 0),
        previous_(window, 0) {}

  struct Match {
    std::size_t length = 0, distance = 0;
  };

  // A match this long is taken without looking for a longer one.
  static constexpr std::size_t nice = 64;

  Match at(std::size_t at) {
    const std::size_t most = std::min(longest, size_ - at);
    Match best;
    for (const std::size_t d : near_) {
      if (d == 0 || d > at || d > window || !longer(at, d, best.length, most)) continue;
      const std::size_t n = common(data_ + at, data_ + at - d, most);
      if (n > best.length) {
        best = {n, d};
        if (n == most) return best;
      }
    }
    if (at + 4 > size_) return best;
    if (best.length >= nice) return best;  // the place is not entered: it lies in a match
    std::uint32_t& head = head_[hashof(data_ + at)];
    std::uint32_t candidate = head;  // place + 1; 0 for none
    for (int tries = 0; candidate != 0 && tries < chain; ++tries) {
      const std::size_t d = at - (candidate - 1);
      if (d > window) break;
      candidate = previous_[(candidate - 1) % window];
      if (!longer(at, d, best.length, most)) continue;
      const std::size_t n = common(data_ + at, data_ + at - d, most);
      if (n > best.length) {
        best = {n, d};
        if (n >= nice) break;
      }
    }
    enter(head, at);
    return best;
  }

  // Places inside a short match are entered too (they are where text repeats); inside long
  // ones, the runs and repeated rows, they would only cost time.
  void within(std::size_t start, std::size_t length) {
    if (length > shortmatch) return;
    for (std::size_t at = start + 1; at < start + length && at + 4 <= size_; ++at)
      enter(head_[hashof(data_ + at)], at);
  }

 private:
  // Whether a match `d` back can be longer than `length`: its byte just past that length
  // must agree, which turns most places away before they are compared whole.
  bool longer(std::size_t at, std::size_t d, std::size_t length, std::size_t most) const {
    return length < most && data_[at + length] == data_[at + length - d];
  }

  void enter(std::uint32_t& head, std::size_t at) {
    previous_[at % window] = head;
    head = static_cast<std::uint32_t>(at + 1);
  }

  static constexpr int chain = 16;
  static constexpr std::size_t shortmatch = 16;
  const std::uint8_t* data_;
  std::size_t size_;
  std::array<std::size_t, 3> near_;
  std::vector<std::uint32_t> head_, previous_;
};

// Matching with one step of look-ahead: a match is taken unless the next place has a longer.
std::vector<Symbol> matches(const std::uint8_t* data, std::size_t size, std::size_t row) {
  std::vector<Symbol> symbols;
  symbols.reserve(size / 16 + 64);
  Matcher matcher(data, size, row);
  std::size_t at = 0;
  Matcher::Match here = matcher.at(0);
  while (at < size) {
    if (here.length < shortest) {
      symbols.push_back({data[at], 0});
      ++at;
      if (at < size) here = matcher.at(at);
      continue;
    }
    if (here.length < Matcher::nice && at + 1 < size) {
      const Matcher::Match next = matcher.at(at + 1);
      if (next.length > here.length) {
        symbols.push_back({data[at], 0});
        ++at;
        here = next;
        continue;
      }
    }
    symbols.push_back(
        {static_cast<std::uint16_t>(here.length), static_cast<std::uint16_t>(here.distance)});
    matcher.within(at, here.length);
    at += here.length;
    if (at < size) here = matcher.at(at);
  }
  return symbols;
}

// Huffman code lengths for these counts, none longer than `limit`: a plain Huffman tree,
// built again from halved counts while its deepest leaf lies too deep. Symbols never used
// get no code; at least two get one, as every decoder expects.
std::vector<std::uint8_t> codelengths(std::vector<std::uint32_t> counts, int limit) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < counts.size() && used < 2; ++i) used += counts[i] != 0;
  for (std::size_t i = 0; used < 2; ++i) {
    if (counts[i] == 0) {
      counts[i] = 1;
      ++used;
    }
  }
  std::vector<std::uint8_t> lengths(counts.size(), 0);
  for (;;) {
    // Leaves first, then each joined pair, so a node's parent always comes after it.
    std::vector<std::uint64_t> weight;
    std::vector<int> parent, leafof(counts.size(), -1);
    using Entry = std::pair<std::uint64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> lightest;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] == 0) continue;
      leafof[i] = static_cast<int>(weight.size());
      lightest.push({counts[i], leafof[i]});
      weight.push_back(counts[i]);
      parent.push_back(-1);
    }
    while (lightest.size() > 1) {
      const Entry a = lightest.top();
      lightest.pop();
      const Entry b = lightest.top();
      lightest.pop();
      const int joined = static_cast<int>(weight.size());
      weight.push_back(a.first + b.first);
      parent.push_back(-1);
      parent[static_cast<std::size_t>(a.second)] = joined;
      parent[static_cast<std::size_t>(b.second)] = joined;
      lightest.push({a.first + b.first, joined});
    }
    std::vector<int> depth(weight.size(), 0);
    for (std::size_t i = weight.size() - 1; i-- > 0;)
      depth[i] = depth[static_cast<std::size_t>(parent[i])] + 1;
    int deepest = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (leafof[i] >= 0) deepest = std::max(deepest, depth[static_cast<std::size_t>(leafof[i])]);
    if (deepest <= limit) {
      for (std::size_t i = 0; i < counts.size(); ++i)
        if (leafof[i] >= 0)
          lengths[i] = static_cast<std::uint8_t>(depth[static_cast<std::size_t>(leafof[i])]);
      return lengths;
    }
    for (std::uint32_t& c : counts) c = c == 0 ? 0 : (c + 1) / 2;
  }
}

// The canonical codes of these lengths, their bits reversed for writing lowest first.
std::vector<std::uint16_t> canonical(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint16_t, codelimit + 2> count{}, next{};
  for (const std::uint8_t l : lengths) ++count[l];
  count[0] = 0;
  std::uint16_t code = 0;
  for (int bits = 1; bits <= codelimit + 1; ++bits) {
    code = static_cast<std::uint16_t>((code + count[bits - 1]) << 1);
    next[bits] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (l == 0) continue;
    std::uint16_t c = next[l]++, reversed = 0;
    for (int b = 0; b < l; ++b, c >>= 1)
      reversed = static_cast<std::uint16_t>(reversed << 1 | (c & 1));
    codes[i] = reversed;
  }
  return codes;
}

struct Code {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> codes;
  void write(BitWriter& out, std::size_t symbol) const { out.put(codes[symbol], lengths[symbol]); }
};

Code fitted(std::vector<std::uint32_t> counts, int limit) {
  Code code{codelengths(std::move(counts), limit), {}};
  code.codes = canonical(code.lengths);
  return code;
}

// A code length, or a run of them: 16 repeats the last 3-6 times, 17 and 18 are 3-10 and
// 11-138 zeros; `extra` holds the count's extra bits.
struct LengthSymbol {
  std::uint8_t symbol, extra;
};

std::vector<LengthSymbol> runsof(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthSymbol> out;
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t v = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        out.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)});
      if (run >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({v, 0});
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6))
        out.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)});
    }
    for (; run > 0; --run) out.push_back({v, 0});
  }
  return out;
}

void writeblock(BitWriter& out, const std::vector<Symbol>& symbols) {
  std::vector<std::uint32_t> litlencounts(litlensymbols, 0), distancecounts(distancesymbols, 0);
  for (const Symbol& s : symbols) {
    if (s.distance == 0) {
      ++litlencounts[s.value];
    } else {
      ++litlencounts[257 + lengthindex[s.value]];
      ++distancecounts[static_cast<std::size_t>(distancecode(s.distance).code)];
    }
  }
  litlencounts[endofblock] = 1;
  const Code litlen = fitted(litlencounts, codelimit);
  const Code distances = fitted(distancecounts, codelimit);

  // Both tables' lengths, trailing unused ones left out, sent as one run-length sequence.
  std::size_t hlit = litlensymbols, hdist = distancesymbols;
  while (hlit > 257 && litlen.lengths[hlit - 1] == 0) --hlit;
  while (hdist > 1 && distances.lengths[hdist - 1] == 0) --hdist;
  std::vector<std::uint8_t> all(litlen.lengths.begin(),
                                litlen.lengths.begin() + static_cast<std::ptrdiff_t>(hlit));
  all.insert(all.end(), distances.lengths.begin(),
             distances.lengths.begin() + static_cast<std::ptrdiff_t>(hdist));
  const std::vector<LengthSymbol> runs = runsof(all);
  std::vector<std::uint32_t> lengthcounts(lengthsymbols, 0);
  for (const LengthSymbol& r : runs) ++lengthcounts[r.symbol];
  const Code lengthcode = fitted(lengthcounts, lengthcodelimit);
  constexpr std::array<std::uint8_t, lengthsymbols> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::size_t hclen = lengthsymbols;
  while (hclen > 4 && lengthcode.lengths[order[hclen - 1]] == 0) --hclen;

  out.put(1, 1);  // the last block
  out.put(2, 2);  // with codes of its own
  out.put(static_cast<std::uint32_t>(hlit - 257), 5);
  out.put(static_cast<std::uint32_t>(hdist - 1), 5);
  out.put(static_cast<std::uint32_t>(hclen - 4), 4);
  for (std::size_t i = 0; i < hclen; ++i) out.put(lengthcode.lengths[order[i]], 3);
  constexpr std::array<int, lengthsymbols> runextra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 2, 3, 7};
  for (const LengthSymbol& r : runs) {
    lengthcode.write(out, r.symbol);
    if (runextra[r.symbol] > 0) out.put(r.extra, runextra[r.symbol]);
  }

  for (const Symbol& s : symbols) {
    if (s.distance == 0) {
      litlen.write(out, s.value);
      continue;
    }
    const std::uint8_t index = lengthindex[s.value];
    litlen.write(out, 257u + index);
    if (lengthextra[index] > 0) out.put(s.value - lengthbase[index], lengthextra[index]);
    const DistanceCode d = distancecode(s.distance);
    distances.write(out, static_cast<std::size_t>(d.code));
    if (d.extra > 0) out.put(s.distance - d.base, d.extra);
  }
  litlen.write(out, endofblock);
}

}  // namespace

std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t modulus = 65521;
  // The second sum gains the first for every byte, so a block of n bytes adds n times the
  // first sum before it and each of its bytes once for every place from it to the block's
  // end. Blocks of 4096 bytes keep that within 32 bits; pieces of a fixed 32 bytes let the
  // compiler do each piece's sums in vector registers.
  constexpr std::size_t block = 4096, piece = 32;
  std::uint32_t a = 1, b = 0;
  while (size > 0) {
    const std::size_t n = std::min(size, block);
    std::uint32_t sum = 0, weighted = 0;  // over the block so far
    std::size_t i = 0;
    for (; i + piece <= n; i += piece) {
      std::uint32_t s = 0, w = 0;
      for (std::size_t k = 0; k < piece; ++k) {
        s += data[i + k];
        w += static_cast<std::uint32_t>(piece - k) * data[i + k];
      }
      weighted += static_cast<std::uint32_t>(piece) * sum + w;
      sum += s;
    }
    for (; i < n; ++i) {
      sum += data[i];
      weighted += sum;
    }
    b = (b + static_cast<std::uint32_t>(n) * a + weighted) % modulus;
    a = (a + sum) % modulus;
    data += n;
    size -= n;
  }
  return b << 16 | a;
}

std::vector<std::uint8_t> zlibstream(const std::uint8_t* data, std::size_t size, std::size_t row) {
  std::vector<std::uint8_t> out;
  out.reserve(size / 8 + 1024);
  out.push_back(0x78);  // deflate with a 32 kB window
  out.push_back(0x01);  // no dictionary; the check bits of the header
  BitWriter bits(out);
  writeblock(bits, matches(data, size, row));
  bits.finish();
  const std::uint32_t check = adler32(data, size);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(check >> shift));
  return out;
}

}  // namespace headless
