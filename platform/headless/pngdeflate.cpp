#include "platform/headless/pngdeflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/headless/pngchecksum.h"

namespace headless {

namespace {

constexpr std::size_t window = 32768;  // how far back a match may reach
constexpr std::size_t longest = 258;   // the longest match
constexpr std::size_t shortest = 3;    // the shortest
constexpr int end_of_block = 256;
constexpr int litlen_symbols = 286, distance_symbols = 30, length_symbols = 19;
constexpr int codelimit = 15, length_code_limit = 7;  // the longest Huffman codes allowed

// The length codes 257-285: the shortest length of each and its count of extra bits.
constexpr std::array<std::uint16_t, 29> length_base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// For each match length, the index of its code among the length codes.
constexpr std::array<std::uint8_t, longest + 1> length_index = [] {
  std::array<std::uint8_t, longest + 1> table{};
  for (std::size_t length = shortest; length <= longest; ++length) {
    std::size_t code = 0;
    while (code + 1 < length_base.size() && length_base[code + 1] <= length) ++code;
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

DistanceCode distance_code(std::uint32_t distance) {
  if (distance <= 4) return {static_cast<int>(distance - 1), 0, distance};
  const std::uint32_t less = distance - 1;
  const int top = 31 - __builtin_clz(less);
  const int code = 2 * top + static_cast<int>((less >> (top - 1)) & 1);
  return {code, top - 1, ((2u + (static_cast<std::uint32_t>(code) & 1)) << (top - 1)) + 1};
}

// How many bytes from `a` on equal those from `b` on, up to `most`: where the processor
// compares sixteen at once, thirty-two a step (two compares, one test: most matches here run
// a whole row), then sixteen; else eight.
inline std::size_t common(const std::uint8_t* a, const std::uint8_t* b, std::size_t most) {
  std::size_t n = 0;
#if defined(__SSE2__)
  for (; n + 32 <= most; n += 32) {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
    const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n + 16));
    const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n + 16));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x0, y0))) |
                          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x1, y1))) << 16;
    if (same != 0xFFFFFFFFu) return n + static_cast<std::size_t>(__builtin_ctz(~same));
  }
  for (; n + 16 <= most; n += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n));
    const unsigned differ =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
    if (differ != 0) return n + static_cast<std::size_t>(__builtin_ctz(differ));
  }
#endif
  for (; n + 8 <= most; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      // The first differing byte: the lowest in memory, whichever the byte order.
      std::size_t k = 0;
      while (a[n + k] == b[n + k]) ++k;
      return n + k;
    }
  }
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

constexpr int hashbits = 13;  // 32 kB of heads: a larger table found no longer matches here

// Places are chained by their next eight bytes. A shorter key chains every place of the
// grid's period together, so the chain is spent on places that match only a few bytes; a
// match of fewer than eight from afar gains little over literals, and the rows above and
// the byte before still find the short ones.
constexpr std::size_t hashed = 8;

std::uint32_t hashof(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, hashed);
  return static_cast<std::uint32_t>((v * 0x9E3779B97F4A7C15u) >> (64 - hashbits));
}

// A symbol as one word, in the fields its bits are written from: the literal/length code
// (0-285), the length's extra bits, the distance code (none for a literal) and the
// distance's extra bits.
struct Symbol {
  static constexpr std::uint32_t no_distance = distance_symbols;  // a code that has no bits

  static std::uint32_t literal(std::uint8_t byte) { return byte | no_distance << 14; }
  static std::uint32_t match(std::size_t length, std::size_t distance) {
    const std::uint8_t index = length_index[length];
    const DistanceCode d = distance_code(static_cast<std::uint32_t>(distance));
    return (257u + index) | static_cast<std::uint32_t>(length - length_base[index]) << 9 |
           static_cast<std::uint32_t>(d.code) << 14 |
           (static_cast<std::uint32_t>(distance) - d.base) << 19;
  }
  static std::size_t litlen(std::uint32_t word) { return word & 0x1FF; }
  static std::uint32_t length_bits(std::uint32_t word) { return (word >> 9) & 0x1F; }
  static std::size_t distance(std::uint32_t word) { return (word >> 14) & 0x1F; }
  static std::uint32_t distance_bits(std::uint32_t word) { return word >> 19; }
};

struct Match {
  std::size_t length = 0, distance = 0;
};

// The longest match at a place: with the row above, the byte before, the row above that or
// the fourth row up (a grid of step 4 repeats its line rows no nearer), and when none of
// those goes far, with the latest few places whose next eight bytes hashed the same (newest
// first). The chain holds the window's places by their position modulo its size: small
// enough to stay in the cache. An entry a newer place has taken over only leads to places
// that are compared like any other, and only places before this one within the window are
// taken.
class Matcher {
 public:
  Matcher(const std::uint8_t* data, std::size_t size, std::size_t row, std::uint32_t* head,
          std::uint32_t* chain)
      : data_(data), size_(size), near_{row, 1, 2 * row, 4 * row}, head_(head), chain_(chain) {}

  Match at(std::size_t at) {
    const std::size_t most = std::min(longest, size_ - at);
    Match best;
    for (const std::size_t d : near_) {
      if (d > at || d > window || !longer(at, at - d, best.length, most)) continue;
      const std::size_t n = common(data_ + at, data_ + at - d, most);
      if (n > best.length) {
        best = {n, d};
        if (n >= good) return best;  // the place is not entered: it lies in a match
      }
    }
    if (at + hashed > size_) return best;
    std::uint32_t& head = head_[hashof(data_ + at)];
    std::uint32_t candidate = head;  // place + 1; 0 for none
    chain_[at % window] = candidate;
    head = static_cast<std::uint32_t>(at + 1);
    for (int tries = 0; candidate != 0 && tries < chain; ++tries) {
      const std::size_t place = candidate - 1;
      if (place >= at || at - place > window) break;
      candidate = chain_[place % window];
      if (!longer(at, place, best.length, most)) continue;
      const std::size_t n = common(data_ + at, data_ + place, most);
      if (n > best.length) {
        best = {n, at - place};
        if (n >= nice) break;
      }
    }
    return best;
  }

  // Places inside a short match are entered too (they are where text repeats); inside long
  // ones, the runs and repeated rows, they would only cost time.
  void within(std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to && at + hashed <= size_; ++at) {
      std::uint32_t& head = head_[hashof(data_ + at)];
      chain_[at % window] = head;
      head = static_cast<std::uint32_t>(at + 1);
    }
  }

  // A match found by the rows above or the byte before that reaches this far is taken
  // without hashing; one from the hash this long ends the search.
  static constexpr std::size_t good = 16, nice = 64;
  // A match shorter than this is taken only if the next place has none longer.
  static constexpr std::size_t lazy = 8;
  static constexpr std::size_t short_match = 16;

 private:
  // Whether a match from `place` can be longer than `length`: its byte just past that length
  // must agree, which turns most places away before they are compared whole.
  bool longer(std::size_t at, std::size_t place, std::size_t length, std::size_t most) const {
    return length < most && data_[at + length] == data_[place + length];
  }

  static constexpr int chain = 8;
  const std::uint8_t* data_;
  std::size_t size_;
  std::array<std::size_t, 4> near_;
  std::uint32_t* head_;
  std::uint32_t* chain_;
};

struct Counts {
  std::array<std::uint32_t, litlen_symbols> litlen{};
  std::array<std::uint32_t, distance_symbols> distance{};
};

// Matching with one step of look-ahead for short matches; the symbols are counted as they
// are made.
std::size_t matches(const std::uint8_t* data, std::size_t size, Matcher& matcher,
                    std::uint32_t* symbols, Counts& counts) {
  std::size_t count = 0;
  const auto literal = [&](std::size_t at) {
    symbols[count++] = Symbol::literal(data[at]);
    ++counts.litlen[data[at]];
  };
  std::size_t at = 0;
  Match here = size > 0 ? matcher.at(0) : Match{};
  while (at < size) {
    if (here.length < shortest) {
      literal(at);
      if (++at < size) here = matcher.at(at);
      continue;
    }
    std::size_t entered = at + 1;
    if (here.length < Matcher::lazy && at + 1 < size) {
      const Match next = matcher.at(at + 1);
      if (next.length > here.length) {
        literal(at);
        ++at;
        here = next;
        continue;
      }
      entered = at + 2;  // at + 1 was entered as it was looked at
    }
    if (here.length <= Matcher::short_match) matcher.within(entered, at + here.length);
    const std::uint32_t symbol = Symbol::match(here.length, here.distance);
    symbols[count++] = symbol;
    ++counts.litlen[Symbol::litlen(symbol)];
    ++counts.distance[Symbol::distance(symbol)];
    at += here.length;
    if (at < size) here = matcher.at(at);
  }
  return count;
}

// Huffman code lengths for these counts, none longer than `limit`: a Huffman tree built
// from the leaves sorted by count (two queues, leaves and joined nodes, each in order of
// weight), then, where leaves lie too deep, the count of codes at each length moved up
// until they fit (each move keeps the code complete). Symbols never used get no code; at
// least two get one, as every decoder expects.
template <std::size_t N>
void code_lengths(const std::array<std::uint32_t, N>& counts, int limit,
                  std::array<std::uint8_t, N>& lengths) {
  struct Leaf {
    std::uint32_t count;
    int symbol;
  };
  std::array<Leaf, N> leaves;
  std::size_t used = 0;
  for (std::size_t i = 0; i < N; ++i) {
    lengths[i] = 0;
    if (counts[i] != 0) leaves[used++] = {counts[i], static_cast<int>(i)};
  }
  for (std::size_t i = 0; used < 2; ++i)
    if (counts[i] == 0) leaves[used++] = {1, static_cast<int>(i)};
  std::sort(leaves.begin(), leaves.begin() + static_cast<std::ptrdiff_t>(used),
            [](const Leaf& a, const Leaf& b) {
              return a.count != b.count ? a.count < b.count : a.symbol < b.symbol;
            });
  // Nodes 0 .. used-1 are the leaves, used .. the joined ones, made in order of weight.
  std::array<std::uint64_t, N> joined;
  std::array<std::size_t, 2 * N> parent;
  std::size_t leaf = 0, node = 0, nodes = 0;
  const auto lightest = [&](std::uint64_t& weight) {
    if (leaf < used && (node >= nodes || leaves[leaf].count <= joined[node])) {
      weight = leaves[leaf].count;
      return leaf++;
    }
    weight = joined[node];
    return used + node++;
  };
  for (std::size_t k = 0; k + 1 < used; ++k) {
    std::uint64_t a, b;
    const std::size_t x = lightest(a), y = lightest(b);
    joined[nodes] = a + b;
    parent[x] = parent[y] = used + nodes;
    ++nodes;
  }
  std::array<int, 2 * N> depth;
  const std::size_t root = used + nodes - 1;
  depth[root] = 0;
  for (std::size_t i = root; i-- > 0;) depth[i] = depth[parent[i]] + 1;
  std::array<int, N + 1> perlength{};
  int deepest = 0;
  for (std::size_t i = 0; i < used; ++i) {
    ++perlength[static_cast<std::size_t>(depth[i])];
    deepest = std::max(deepest, depth[i]);
  }
  // Two leaves too deep go: one takes their parent's place, the other joins it as the
  // sibling of a shallower leaf, which goes one deeper.
  for (int i = deepest; i > limit; --i) {
    const auto at = [&](int length) -> int& { return perlength[static_cast<std::size_t>(length)]; };
    while (at(i) > 0) {
      int j = i - 2;
      while (at(j) == 0) --j;
      at(i) -= 2;
      at(i - 1) += 1;
      at(j + 1) += 2;
      at(j) -= 1;
    }
  }
  // The least used leaves get the longest codes.
  std::size_t next = 0;
  for (int length = std::min(deepest, limit); length >= 1; --length)
    for (int k = 0; k < perlength[static_cast<std::size_t>(length)]; ++k)
      lengths[static_cast<std::size_t>(leaves[next++].symbol)] = static_cast<std::uint8_t>(length);
}

// A code fitted to counts: its lengths, and the canonical codes of those lengths with their
// bits reversed for writing lowest first.
template <std::size_t N>
struct Code {
  std::array<std::uint8_t, N> lengths;
  std::array<std::uint16_t, N> codes;

  Code(const std::array<std::uint32_t, N>& counts, int limit) {
    code_lengths(counts, limit, lengths);
    std::array<std::uint16_t, codelimit + 2> count{}, next{};
    for (const std::uint8_t l : lengths) ++count[l];
    count[0] = 0;
    std::uint16_t code = 0;
    for (int bits = 1; bits <= codelimit + 1; ++bits) {
      code = static_cast<std::uint16_t>((code + count[static_cast<std::size_t>(bits - 1)]) << 1);
      next[static_cast<std::size_t>(bits)] = code;
    }
    for (std::size_t i = 0; i < N; ++i) {
      const int l = lengths[i];
      codes[i] = 0;
      if (l == 0) continue;
      std::uint16_t c = next[static_cast<std::size_t>(l)]++, reversed = 0;
      for (int b = 0; b < l; ++b, c >>= 1)
        reversed = static_cast<std::uint16_t>(reversed << 1 | (c & 1));
      codes[i] = reversed;
    }
  }
};

// Bits go out from the lowest up, as deflate packs them, into a buffer made large enough
// beforehand. Each put stores the whole pending word and moves on by the bytes it filled, so
// that no put branches; one takes up to 56 bits, and the last store reaches up to `slack`
// bytes past the written ones.
class BitWriter {
 public:
  static constexpr std::size_t slack = 8;

  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  void put(std::uint64_t bits, int count) {
    pending_ |= bits << filled_;
    filled_ += count;
    std::memcpy(out_, &pending_, 8);
    out_ += filled_ >> 3;
    pending_ >>= filled_ & ~7;
    filled_ &= 7;
  }

  // Where the written bytes end.
  std::uint8_t* finish() {
    std::uint8_t* const end = out_ + (filled_ > 0 ? 1 : 0);
    out_ = end;
    pending_ = 0;
    filled_ = 0;
    return end;
  }

 private:
  std::uint8_t* out_;
  std::uint64_t pending_ = 0;
  int filled_ = 0;
};

// A code length, or a run of them: 16 repeats the last 3-6 times, 17 and 18 are 3-10 and
// 11-138 zeros; `extra` holds the count's extra bits.
struct LengthSymbol {
  std::uint8_t symbol, extra;
};

template <std::size_t N>
std::size_t runsof(const std::array<std::uint8_t, N>& lengths, std::size_t size,
                   std::array<LengthSymbol, N>& out) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t v = lengths[i];
    std::size_t run = 1;
    while (i + run < size && lengths[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        out[k++] = {18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11)};
      if (run >= 3) {
        out[k++] = {17, static_cast<std::uint8_t>(run - 3)};
        run = 0;
      }
    } else {
      out[k++] = {v, 0};
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6))
        out[k++] = {16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3)};
    }
    for (; run > 0; --run) out[k++] = {v, 0};
  }
  return k;
}

// The most bytes one symbol can take: a 15-bit length code with 5 extra bits and a 15-bit
// distance code with 13 (48 bits: one put takes them).
constexpr std::size_t symbol_bytes = (15 + 5 + 15 + 13 + 7) / 8;
// The block's header and its code tables at most: 17 bits, 19 lengths of 3 bits, and 316
// code lengths of up to 7 bits with 7 extra bits each.
constexpr std::size_t header_bytes = (17 + 19 * 3 + 316 * 14) / 8 + 1;

std::uint8_t* write_block(std::uint8_t* bytes, const std::uint32_t* symbols, std::size_t count,
                          Counts& counts) {
  BitWriter out(bytes);
  counts.litlen[end_of_block] = 1;
  const Code<litlen_symbols> litlen(counts.litlen, codelimit);
  const Code<distance_symbols> distances(counts.distance, codelimit);

  // Both tables' lengths, trailing unused ones left out, sent as one run-length sequence.
  std::size_t hlit = litlen_symbols, hdist = distance_symbols;
  while (hlit > 257 && litlen.lengths[hlit - 1] == 0) --hlit;
  while (hdist > 1 && distances.lengths[hdist - 1] == 0) --hdist;
  constexpr std::size_t both = litlen_symbols + distance_symbols;
  std::array<std::uint8_t, both> all{};
  std::copy_n(litlen.lengths.begin(), hlit, all.begin());
  std::copy_n(distances.lengths.begin(), hdist, all.begin() + static_cast<std::ptrdiff_t>(hlit));
  std::array<LengthSymbol, both> runs;
  const std::size_t runcount = runsof(all, hlit + hdist, runs);
  std::array<std::uint32_t, length_symbols> length_counts{};
  for (std::size_t i = 0; i < runcount; ++i) ++length_counts[runs[i].symbol];
  const Code<length_symbols> length_code(length_counts, length_code_limit);
  constexpr std::array<std::uint8_t, length_symbols> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                              11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::size_t hclen = length_symbols;
  while (hclen > 4 && length_code.lengths[order[hclen - 1]] == 0) --hclen;

  out.put(1, 1);  // the last block
  out.put(2, 2);  // with codes of its own
  out.put(hlit - 257, 5);
  out.put(hdist - 1, 5);
  out.put(hclen - 4, 4);
  for (std::size_t i = 0; i < hclen; ++i) out.put(length_code.lengths[order[i]], 3);
  constexpr std::array<int, length_symbols> runextra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 2, 3, 7};
  for (std::size_t i = 0; i < runcount; ++i) {
    const std::uint8_t s = runs[i].symbol;
    out.put(length_code.codes[s], length_code.lengths[s]);
    if (runextra[s] > 0) out.put(runs[i].extra, runextra[s]);
  }

  // Each symbol in one put: its code and extra bits, then those of its distance. A literal's
  // extra bits are none, and its distance the one code without bits.
  std::array<std::uint8_t, litlen_symbols> litlen_extra{};
  for (std::size_t i = 0; i < length_extra.size(); ++i) litlen_extra[257 + i] = length_extra[i];
  std::array<std::uint16_t, distance_symbols + 1> distance_codes{};
  std::array<std::uint8_t, distance_symbols + 1> distance_lengths{}, distance_extra{};
  for (std::size_t c = 0; c < distance_symbols; ++c) {
    distance_codes[c] = distances.codes[c];
    distance_lengths[c] = distances.lengths[c];
    distance_extra[c] = static_cast<std::uint8_t>(c < 4 ? 0 : c / 2 - 1);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = symbols[i];
    const std::size_t l = Symbol::litlen(word), d = Symbol::distance(word);
    int n = litlen.lengths[l];
    std::uint64_t bits = litlen.codes[l] | std::uint64_t{Symbol::length_bits(word)} << n;
    n += litlen_extra[l];
    bits |= (distance_codes[d] | std::uint64_t{Symbol::distance_bits(word)} << distance_lengths[d])
            << n;
    out.put(bits, n + distance_lengths[d] + distance_extra[d]);
  }
  out.put(litlen.codes[end_of_block], litlen.lengths[end_of_block]);
  return out.finish();
}

}  // namespace

void Deflater::zlib_stream(const std::uint8_t* data, std::size_t size, std::size_t row,
                           std::vector<std::uint8_t>& out) {
  head_.assign(std::size_t{1} << hashbits, 0);
  chain_.resize(window);  // read only where written
  if (symbols_.size() < size + 1) symbols_.resize(size + 1);
  std::uint32_t* symbols = symbols_.data();
  Counts counts;
  Matcher matcher(data, size, row, head_.data(), chain_.data());
  const std::size_t count = matches(data, size, matcher, symbols, counts);

  const std::size_t start = out.size();
  // The symbols, the end of the block, the last store and the checksum.
  out.resize(start + 2 + header_bytes + (count + 1) * symbol_bytes + BitWriter::slack + 4);
  out[start] = 0x78;      // deflate with a 32 kB window
  out[start + 1] = 0x01;  // no dictionary; the check bits of the header
  std::uint8_t* end = write_block(out.data() + start + 2, symbols, count, counts);
  const std::uint32_t check = adler32(data, size);
  for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<std::uint8_t>(check >> shift);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::vector<std::uint8_t> zlib_stream(const std::uint8_t* data, std::size_t size, std::size_t row) {
  std::vector<std::uint8_t> out;
  Deflater().zlib_stream(data, size, row, out);
  return out;
}

}  // namespace headless
