// CCorvaneCodec: escape-coded runs, width choice, channel prediction modes and the 2-bit symbol
// code. The object blocks themselves are in CCorvaneCodec_object.cpp.
#include "engine3d/corvane/CCorvaneCodec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <numeric>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CorvaneTracks.h"

CCorvaneCodec::CCorvaneCodec(CCorvaneCore* c) : core(c) {}

// --- runs --------------------------------------------------------------------------------------

CCorvaneCodec::Widths CCorvaneCodec::MeasureWidths(const int32_t* values, int n) {
  // One bucket per bit count lets the search below price each short width without going through
  // the values again.
  std::array<int, 34> counts{};
  int w = 0;
  for (int i = 0; i < n; ++i) {
    const int b = CorvaneBitCount(values[i]);
    ++counts[b];
    w = std::max(w, b);
  }
  Widths widths{w, w};
  if (w < 4) return widths;
  int64_t best = static_cast<int64_t>(n) * w;
  int below = 0;  // values whose bit count is below s
  // A value below s bits costs s: a flag bit and s - 1 bits of data. Any other costs w + 1. With
  // nine values of 2 bits and one of 8, fixed width takes 80 bits, while s = 3 takes 3 * 9 + 9 =
  // 36 and wins.
  for (int s = 1; s < w; ++s) {
    below += counts[s - 1];
    const int64_t cost = static_cast<int64_t>(s) * below + static_cast<int64_t>(w + 1) * (n - below);
    // The strict comparison keeps fixed width when escape coding only matches it.
    if (cost < best) {
      best = cost;
      widths.shortWidth = s;
    }
  }
  return widths;
}

// Has to count exactly what WriteRun emits before padding, because ChannelPlan compares modes by
// this sum.
size_t CCorvaneCodec::RunBits(const int32_t* values, int n, Widths widths) {
  const int w = widths.longWidth;
  const int s = widths.shortWidth;
  if (s == w) return static_cast<size_t>(n) * w;
  size_t bits = 0;
  for (int i = 0; i < n; ++i) bits += CorvaneBitCount(values[i]) < s ? s : w + 1;
  return bits;
}

void CCorvaneCodec::WriteRun(CorvaneBitWriter& out, const int32_t* values, int n, Widths widths) {
  const int w = widths.longWidth;
  const int s = widths.shortWidth;
  for (int i = 0; i < n && w > 0; ++i) {
    const auto v = static_cast<uint32_t>(values[i]);
    if (s == w) {
      out.Bits(v, w);
    } else if (CorvaneBitCount(values[i]) < s) {
      // The 0 flag marks a short value. Its bit count is below s, so s - 1 bits hold it; with s =
      // 1 the flag alone stands for the value.
      out.Bits(0, 1);
      out.Bits(v, s - 1);
    } else {
      out.Bits(1, 1);
      out.Bits(v, w);
    }
  }
  out.Finish();
}

void CCorvaneCodec::ReadRun(platform::ByteReader& in, int32_t* out, int n, Widths widths) {
  const int w = widths.longWidth;
  const int s = widths.shortWidth;
  // A zero width put no bits in the file, so the reader does not move.
  if (w == 0) {
    std::fill(out, out + n, 0);
    return;
  }
  // A short width of 0 would ask for -1 data bits below. ReadVector passes widths read as whole
  // bytes, so numbers far above 32 can arrive here.
  if (w > 32 || s > w || s < 1) throw CorvaneFileError("bad run widths");
  // Each value takes at least min(s, w) bits, which bounds the string before it is read.
  CorvaneBitReader bits(in.Peek(in.Remaining()));
  // The bit reader works on the peeked bytes, so the position of in has to be moved separately:
  // used counts the bits taken, and 36 bits skip 5 bytes.
  size_t used = 0;
  for (int i = 0; i < n; ++i) {
    if (s == w) {
      out[i] = bits.Signed(w);
      used += w;
    } else if (bits.Bit() == 0) {
      out[i] = bits.Signed(s - 1);
      used += s;
    } else {
      out[i] = bits.Signed(w);
      used += w + 1;
    }
  }
  in.Skip((used + 7) / 8);
}

// --- channels ----------------------------------------------------------------------------------

namespace {

// What one prediction mode stores for a channel: its start values and the packed residues.
struct ChannelPlan {
  std::vector<int32_t> starts;
  std::vector<int32_t> packed;
  CCorvaneCodec::Widths widths;
  size_t cost = 0;
  bool storable = true;

  ChannelPlan(int mode, const int32_t* v, int n, const int32_t* previous, const int32_t* beforePrevious, bool hasScale,
              bool angles) {
    // Differences are formed in 64 bits, so the subtraction cannot overflow before it is wrapped
    // or narrowed here.
    auto store = [angles](int64_t d) { return angles ? CorvaneWrapDifference(d) : static_cast<int32_t>(d); };
    switch (mode) {
      case 0:
        starts = {n > 0 ? v[0] : 0};
        for (int i = 1; i < n; ++i) packed.push_back(store(int64_t{v[i]} - v[i - 1]));
        break;
      case 1:
        // Values 10, 13, 17, 20 give starts 10 and 3 and residues 1 and -1, where mode 0 would
        // pack 3, 4, 3. Needs n of at least 2, which ModeApplies checks for ChooseMode.
        starts = {v[0], store(int64_t{v[1]} - v[0])};
        for (int i = 2; i < n; ++i) {
          packed.push_back(store(int64_t{v[i]} - 2 * int64_t{v[i - 1]} + v[i - 2]));
        }
        break;
      case 2:
        for (int i = 0; i < n; ++i) packed.push_back(store(int64_t{v[i]} - previous[i]));
        break;
      default:
        // Extends the line through the two earlier rows: with 10 in the older and 14 in the
        // previous one, the guess is 18 and v - 18 is packed.
        for (int i = 0; i < n; ++i) {
          packed.push_back(store(int64_t{v[i]} - 2 * int64_t{previous[i]} + beforePrevious[i]));
        }
        break;
    }
    const int count = static_cast<int>(packed.size());
    widths = CCorvaneCodec::MeasureWidths(packed.data(), count);
    // Start values go out as signed 16-bit fields and each width as four bits of the header, hence
    // both limits.
    for (int32_t s : starts) storable = storable && s >= INT16_MIN && s <= INT16_MAX;
    storable = storable && widths.longWidth <= 15;
    // One header byte plus two bytes for each start value.
    const size_t fixed = mode == 0 ? 3 : mode == 1 ? 5 : 1;
    cost = (CCorvaneCodec::RunBits(packed.data(), count, widths) + 7) / 8 + fixed + (hasScale ? 4 : 0);
  }
};

bool ModeApplies(int mode, int n, const int32_t* previous, const int32_t* beforePrevious) {
  return mode == 0 || (mode == 1 && n >= 2) || (mode == 2 && previous) || (mode == 3 && previous && beforePrevious);
}

}  // namespace

int CCorvaneCodec::ChooseMode(const int32_t* values, int n, const int32_t* previous, const int32_t* beforePrevious,
                              bool hasScale, bool angles) {
  // Mode 0 stays the answer even when no mode is storable; WriteChannel then refuses it.
  int best = 0;
  size_t bestCost = SIZE_MAX;
  for (int mode = 0; mode <= 3; ++mode) {
    if (!ModeApplies(mode, n, previous, beforePrevious)) continue;
    const ChannelPlan plan(mode, values, n, previous, beforePrevious, hasScale, angles);
    if (plan.storable && plan.cost < bestCost) {
      best = mode;
      bestCost = plan.cost;
    }
  }
  return best;
}

bool CCorvaneCodec::WriteChannel(platform::ByteWriter& out, int mode, const int32_t* values, int n,
                                 const int32_t* previous, const int32_t* beforePrevious, const float* scale,
                                 bool angles) {
  const ChannelPlan plan(mode, values, n, previous, beforePrevious, scale != nullptr, angles);
  // Refusing before the first write leaves out as it was before this channel.
  if (!plan.storable) return false;
  const Widths& w = plan.widths;
  // The long width takes the low four bits and the short one the high four: 8 and 3 give 0x38. A
  // run of zeros gets header 0.
  out.U8(static_cast<uint8_t>(w.longWidth | (w.longWidth ? w.shortWidth << 4 : 0)));
  if (scale) out.F32(*scale);
  for (int32_t s : plan.starts) out.S16(static_cast<int16_t>(s));
  std::vector<uint8_t> bits;
  CorvaneBitWriter writer(bits);
  WriteRun(writer, plan.packed.data(), static_cast<int>(plan.packed.size()), w);
  out.Bytes(bits);
  return true;
}

bool CCorvaneCodec::ReadChannel(platform::ByteReader& in, int mode, int32_t* out, int n, const int32_t* previous,
                                const int32_t* beforePrevious, bool hasScale, bool angles, float* scale) {
  const uint8_t header = in.U8();
  const Widths widths{header & 0x0F, header >> 4};
  *scale = hasScale ? in.FiniteF32() : 0.0f;
  std::array<int64_t, 2> starts{};
  const int startCount = mode == 0 ? 1 : mode == 1 ? 2 : 0;
  for (int i = 0; i < startCount; ++i) starts[i] = in.S16();
  // Mirrors ChannelPlan: in modes 0 and 1 the start values stand in for the first residues. The
  // max keeps a channel without values from getting a negative count.
  const int packedCount = mode == 0 ? std::max(n - 1, 0) : mode == 1 ? std::max(n - 2, 0) : n;
  std::vector<int32_t> d(static_cast<size_t>(packedCount));
  ReadRun(in, d.data(), packedCount, widths);
  // The run is already consumed, so a dropped channel still leaves the reader at the next one.
  // Mode 3 also uses beforePrevious, so a caller has to pass both rows or neither.
  const bool stored = mode <= 1 || ((mode == 2 || mode == 3) && previous);
  if (!stored) return false;
  int64_t value = starts[0];
  int64_t step = starts[1];
  for (int i = 0; i < n; ++i) {
    if (mode == 0) {
      if (i > 0) value += d[i - 1];
    } else if (mode == 1) {
      if (i == 1) value += step;
      if (i >= 2) {
        // Starts 10 and 3 with residues 1 and -1 move step from 3 to 4 and back to 3, giving 17
        // and 20.
        step += d[i - 2];
        value += step;
      }
    } else if (mode == 2) {
      value = int64_t{previous[i]} + d[i];
    } else {
      value = 2 * int64_t{previous[i]} + d[i] - beforePrevious[i];
    }
    // The remainder brings the sum into int32_t range and WrapAngle lifts a negative one into the
    // turn: 2870 plus 20 becomes 10. The wrapped value carries into the next point, which changes
    // nothing modulo a turn.
    if (angles) value = CCorvaneMath::WrapAngle(static_cast<int32_t>(value % CCorvaneMath::kTurn));
    out[i] = static_cast<int32_t>(value);
  }
  return true;
}

// --- 2-bit symbol code -------------------------------------------------------------------------

namespace {

constexpr uint32_t kLengthMask = 0xFFFFFFu;

// Symbols run from the top bit pair down: byte 0xB1 holds 2, 3, 0, 1.
int SymbolAt(const uint8_t* data, size_t i) { return (data[i >> 2] >> (6 - 2 * (i & 3))) & 3; }

}  // namespace

uint32_t CCorvaneCodec::PackSymbols(std::span<const uint8_t> data) {
  std::array<size_t, 4> counts{};
  for (size_t i = 0; i < data.size() * 4; ++i) ++counts[SymbolAt(data.data(), i)];
  std::array<int, 4> ranking{};
  std::iota(ranking.begin(), ranking.end(), 0);
  // Counts 5, 1, 9, 1 rank the symbols 2, 0, 1, 3, which makes the ranking byte 0x87. The stable
  // sort puts the lower symbol first on a tie.
  std::stable_sort(ranking.begin(), ranking.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  std::array<int, 4> rankOf{};
  uint32_t code = 0;
  for (int r = 0; r < 4; ++r) {
    rankOf[ranking[r]] = r;
    code |= static_cast<uint32_t>(ranking[r]) << (6 - 2 * r);
  }
  m_symbolBuffer.clear();
  CorvaneBitWriter out(m_symbolBuffer);
  // Value and length by rank: the codes are 1, 01, 001 and 000. No code begins another, so the
  // reader needs no separators.
  static constexpr std::array<std::pair<uint32_t, int>, 4> kCodes{{{1, 1}, {1, 2}, {1, 3}, {0, 3}}};
  for (size_t i = 0; i < data.size() * 4; ++i) {
    const auto& c = kCodes[rankOf[SymbolAt(data.data(), i)]];
    out.Bits(c.first, c.second);
  }
  out.Finish();
  return (code << 24) | (static_cast<uint32_t>(data.size()) & kLengthMask);
}

size_t CCorvaneCodec::Unpack(std::span<const uint8_t> data, uint32_t lengthAndCode) {
  const size_t length = lengthAndCode & kLengthMask;
  // A byte takes at least four bits of code: a longer length cannot come from this data.
  if (length > data.size() * 2) throw CorvaneFileError("symbol data too short");
  // The bytes must start at zero because the symbols are ORed into them.
  m_decodeBuffer.assign(length, 0);
  CorvaneBitReader bits(data);
  for (size_t i = 0; i < length * 4; ++i) {
    // The rank is the number of zeros before a 1; three zeros end the code by themselves, so
    // counting stops at 3.
    int rank = 0;
    while (rank < 3 && bits.Bit() == 0) ++rank;
    // Rank 0 sits in bits 31 and 30 of the word, the top pair of the ranking byte.
    const int symbol = static_cast<int>((lengthAndCode >> (30 - 2 * rank)) & 3u);
    m_decodeBuffer[i >> 2] |= static_cast<uint8_t>(symbol << (6 - 2 * (i & 3)));
  }
  return length;
}
