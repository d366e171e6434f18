// SzddWriter: greedy LZSS with hash chains over the input already written. The expander keeps a
// 4096-byte ring that starts filled with blanks and is written from position 4080, so input byte
// i sits at ring position (4080 + i) mod 4096; a match names the ring position of its source.
#include "tools/szdd/SzddWriter.h"

#include <algorithm>
#include <array>

namespace tools {

namespace {

constexpr uint8_t kSignature[] = {'S', 'Z', 'D', 'D', 0x88, 0xf0, 0x27, 0x33};
constexpr uint8_t kModeA = 'A';
constexpr size_t kWindow = 4096;
constexpr size_t kStart = kWindow - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// Sources farther back could be overwritten while a long match is copied.
constexpr size_t kMaxDistance = kWindow - kMaxMatch;
constexpr size_t kChainSteps = 128;
constexpr size_t kHashSize = 1 << 14;
// Marks an empty bucket or the end of a chain; zero can't, since it is a valid input index.
constexpr size_t kNone = SIZE_MAX;

// Reads three bytes, so the caller must make sure that `at + 2` is inside the data. Different
// triples may share a bucket, which is harmless because Longest compares the bytes themselves.
size_t HashAt(std::span<const uint8_t> data, size_t at) {
  return ((data[at] << 8) ^ (data[at + 1] << 4) ^ data[at + 2]) & (kHashSize - 1);
}

struct Match {
  size_t length = 0;
  size_t source = 0;  // input index of the match's start
};

class Compressor {
 public:
  explicit Compressor(std::span<const uint8_t> data) : m_data(data), m_previous(data.size(), kNone) {
    m_head.fill(kNone);
  }

  // Single use: the result is moved out, and the hash chains stay filled.
  std::vector<uint8_t> Run() {
    size_t at = 0;
    while (at < m_data.size()) {
      const Match match = Longest(at);
      if (match.length >= kMinMatch) {
        EmitMatch((kStart + match.source) % kWindow, match.length);
      } else {
        EmitLiteral(m_data[at]);
      }
      const size_t step = std::max<size_t>(1, match.length >= kMinMatch ? match.length : 1);
      // Every byte a match covers is indexed too, so that later matches can start inside it.
      for (size_t i = 0; i < step; ++i) Insert(at + i);
      at += step;
    }
    Flush();
    return std::move(m_out);
  }

 private:
  Match Longest(size_t at) const {
    Match best;
    if (at + kMinMatch > m_data.size()) return best;
    const size_t limit = std::min(kMaxMatch, m_data.size() - at);
    size_t candidate = m_head[HashAt(m_data, at)];
    // Chains run from newest to oldest, so the first candidate out of range ends the search, and
    // the strict comparison keeps the nearest of equally long matches. A source may overlap the
    // bytes being coded: "aaaa" becomes one literal, then a match of length 3 from index 0.
    for (size_t steps = 0; candidate != kNone && steps < kChainSteps; ++steps) {
      if (at - candidate > kMaxDistance) break;
      size_t length = 0;
      while (length < limit && m_data[candidate + length] == m_data[at + length]) ++length;
      if (length > best.length) best = {length, candidate};
      candidate = m_previous[candidate];
    }
    return best;
  }

  void Insert(size_t at) {
    if (at + kMinMatch > m_data.size()) return;
    const size_t hash = HashAt(m_data, at);
    m_previous[at] = m_head[hash];
    m_head[hash] = at;
  }

  void EmitLiteral(uint8_t byte) {
    m_group.push_back(byte);
    // A set bit means literal, a clear one a match, lowest bit first. It must be set before
    // Advance, which moves the count on and may flush.
    m_control |= static_cast<uint8_t>(1u << m_items);
    Advance();
  }

  void EmitMatch(size_t position, size_t length) {
    m_group.push_back(static_cast<uint8_t>(position & 0xff));
    // The high nibble holds the position's top four bits, the low one the length less 3: position
    // 0x123 with length 5 gives 0x23, 0x12.
    m_group.push_back(static_cast<uint8_t>(((position >> 4) & 0xf0) | (length - kMinMatch)));
    Advance();
  }

  void Advance() {
    if (++m_items == 8) Flush();
  }

  // The control byte precedes its items, so up to eight wait in m_group until it is complete. The
  // last group may be shorter, leaving its unused bits zero.
  void Flush() {
    if (m_items == 0) return;
    m_out.push_back(m_control);
    m_out.insert(m_out.end(), m_group.begin(), m_group.end());
    m_group.clear();
    m_control = 0;
    m_items = 0;
  }

  std::span<const uint8_t> m_data;
  std::array<size_t, kHashSize> m_head{};
  std::vector<size_t> m_previous;
  std::vector<uint8_t> m_out;
  std::vector<uint8_t> m_group;
  uint8_t m_control = 0;
  int m_items = 0;
};

}  // namespace

std::vector<uint8_t> CompressSzdd(std::span<const uint8_t> data, char missingLetter) {
  std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
  file.push_back(kModeA);
  file.push_back(static_cast<uint8_t>(missingLetter));
  const uint32_t length = static_cast<uint32_t>(data.size());
  // Uncompressed length, low byte first: 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const std::vector<uint8_t> body = Compressor(data).Run();
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace tools
