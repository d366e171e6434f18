// CCorvaneCodec: one object block of version 0xFF04: head, quantised head and parameter vectors,
// the object channels (one value per row) and the row channels (one value per point).
#include <algorithm>
#include <array>
#include <cmath>

#include "engine3d/corvane/CCorvaneCodec.h"
#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneTracks.h"

namespace {

// Resolutions passed to CorvaneQuantize for the two vectors, and to the default test of the row
// weights. The head can exceed the 15 bits a channel allows because WriteVector stores its widths
// in whole bytes.
constexpr int kHeadBits = 20;
constexpr int kParameterBits = 16;
constexpr int kRowWeightBits = 13;

// The head vector: rest length and rest position.
template <class Object>
auto HeadFields(Object& o) {
  // Returns pointers so that one list serves both directions: WriteObject reads through a const
  // object, ReadObject stores through a writable one. The order here is the order in the file.
  return std::array{&o.restLength, &o.restPosition.x, &o.restPosition.y, &o.restPosition.z};
}

// The parameter vector in file order.
template <class Object>
auto ParameterFields(Object& o) {
  // Positions matter beyond the file order: WriteObject clamps entries 15 and 16, detailU and
  // detailV, by index.
  return std::array{&o.restScale,
                    &o.restTwist,
                    &o.transparency,
                    &o.red,
                    &o.green,
                    &o.blue,
                    &o.brightness,
                    &o.morphInertia,
                    &o.morphGain,
                    &o.lengthOsc.damping,
                    &o.lengthOsc.stiffness,
                    &o.scaleOsc.damping,
                    &o.scaleOsc.stiffness,
                    &o.twistOsc.damping,
                    &o.twistOsc.stiffness,
                    &o.detailU,
                    &o.detailV,
                    &o.texUOffset,
                    &o.texVOffset,
                    &o.texUScale,
                    &o.texVScale};
}
// Has to equal the number of entries in ParameterFields: both directions size their buffers with
// it, and the writer's transform copies one value per entry without a bounds check.
constexpr int kParameterCount = 21;

std::vector<const CCorvaneRow*> RowsOf(const CCorvaneObject& o) {
  std::vector<const CCorvaneRow*> rows;
  // The list order becomes the row index used by the channels and the prediction tables, so it
  // decides which rows count as previous.
  for (const CCorvaneNode* n = o.rows.Head(); n; n = n->Next()) rows.push_back(static_cast<const CCorvaneRow*>(n));
  return rows;
}

// Orientation angles as the quaternion now says (the game may have turned the object).
CorvaneVec3 AnglesFromQuat(const CorvaneQuat& q, const CorvaneVec3& stored) {
  // Starting from the stored angles means that an output QuatToAxisAngles leaves alone keeps its
  // old value. The third angle starts from 0 instead, and stored.z is not used.
  float heading = stored.x;
  float elevation = stored.y;
  int angle = 0;
  CCorvaneMath::QuatToAxisAngles(q, heading, elevation, angle);
  return {heading, elevation, static_cast<float>(angle)};
}

// The default point knots of a row of this shape (point count, open or closed).
std::vector<float> DefaultPointKnots(const CCorvaneRow& like) {
  // A scratch row works out the knots, so the given row stays unchanged. Its flags and points have
  // to be set before UniformRowKnots. Writer and reader both come here, which makes them agree on
  // the knots of a default channel.
  CCorvaneRow row(like.core);
  row.rowFlags = like.rowFlags;
  row.AllocateRowPoints(like.pointCount);
  row.UniformRowKnots();
  std::vector<float> knots;
  for (int i = 0; i < row.pointCount; ++i) knots.push_back(row.points[i].knot);
  return knots;
}

// Per-point float fields of the row channels; channel 1 (phase) is an integer.
constexpr std::array<float CCorvanePoint::*, 5> kPointFields = {
    &CCorvanePoint::radius, nullptr, &CCorvanePoint::zOffset, &CCorvanePoint::weight, &CCorvanePoint::knot};

// Scaled object channels (4 to 9) of a row; channels 0 to 3 are integers.
constexpr std::array<float CCorvaneRow::*, 10> kRowFields = {nullptr,
                                                             nullptr,
                                                             nullptr,
                                                             nullptr,
                                                             &CCorvaneRow::weight,
                                                             &CCorvaneRow::knot,
                                                             &CCorvaneRow::v,
                                                             &CCorvaneRow::scale,
                                                             &CCorvaneRow::centreX,
                                                             &CCorvaneRow::centreY};

float Scaled(float scale, int32_t v) {
  const float f = scale * static_cast<float>(v);
  // A finite scale can still overflow in the product: 1e38 times 32767 is infinite as a float.
  if (!std::isfinite(f)) throw CorvaneFileError("value out of range");
  return f;
}

}  // namespace

// --- vectors -----------------------------------------------------------------------------------

void CCorvaneCodec::WriteVector(platform::ByteWriter& out, const float* values, int n, int bits) {
  std::vector<int32_t> ints(static_cast<size_t>(n));
  const float scale = CorvaneQuantize(values, n, bits, ints.data());
  const Widths w = MeasureWidths(ints.data(), n);
  // Each width gets a whole byte here, where a channel header packs both into one; a head value of
  // up to 20 bits would not fit the smaller field.
  out.U8(static_cast<uint8_t>(w.longWidth));
  out.U8(static_cast<uint8_t>(w.shortWidth));
  out.F32(scale);
  std::vector<uint8_t> packed;
  CorvaneBitWriter writer(packed);
  WriteRun(writer, ints.data(), n, w);
  out.Bytes(packed);
}

void CCorvaneCodec::ReadVector(platform::ByteReader& in, float* out, int n) {
  Widths w;
  // The widths go to ReadRun as they are; it throws on an impossible pair before it reads any
  // value bits.
  w.longWidth = in.U8();
  w.shortWidth = in.U8();
  const float scale = in.FiniteF32();
  std::vector<int32_t> ints(static_cast<size_t>(n));
  ReadRun(in, ints.data(), n, w);
  for (int i = 0; i < n; ++i) out[i] = Scaled(scale, ints[i]);
}

// --- writing -----------------------------------------------------------------------------------

bool CCorvaneCodec::WriteObject() {
  m_objectBuffer.clear();
  const CCorvaneObject& o = *object;
  const std::vector<const CCorvaneRow*> rows = RowsOf(o);
  const bool disabled = o.IsDisabled();
  // The field holds id + 1 so that 0 can mean that nothing is followed. The largest id that fits
  // is therefore 65534.
  int followed = 0;
  if ((o.flags & CCorvaneObject::kFollows) && o.followed) followed = o.followed->id + 1;
  if (followed < 0 || followed > 0xFFFF) return false;
  // The limits are tested before any byte is written, so a refusal leaves the buffer empty. A
  // disabled object skips them because its rows are not saved.
  if (!disabled && static_cast<int>(rows.size()) > kMaxRows) return false;
  for (const CCorvaneRow* r : rows) {
    if (!disabled && (r->pointCount > kMaxPoints || r->pointCount < 0)) return false;
  }

  platform::ByteWriter out(m_objectBuffer);
  out.U16(static_cast<uint16_t>(followed));
  out.U16(static_cast<uint16_t>(o.flags & kStoredFlagsMask));
  out.U16(static_cast<uint16_t>(disabled ? 0 : rows.size()));
  WriteAngleTriples(AnglesFromQuat(o.quatA, o.anglesA), AnglesFromQuat(o.quatB, o.anglesB), o.coneAngles, out);

  std::array<float, 4> head{};
  std::ranges::transform(HeadFields(o), head.begin(), [](const float* f) { return *f; });
  // A disabled object is saved with rest length 0 whatever it holds, but with its real rest
  // position.
  if (disabled) head[0] = 0.0f;
  WriteVector(out, head.data(), 4, kHeadBits);
  // The block of a disabled object ends after the head vector, and ReadObject returns at the same
  // point.
  if (disabled) return true;

  std::array<float, kParameterCount> parameters{};
  std::ranges::transform(ParameterFields(o), parameters.begin(), [](const float* f) { return *f; });
  // std::clamp would let a NaN through, so a value that is not finite becomes 0 first. This
  // changes the copy to be encoded, not the object.
  for (int i : {15, 16}) parameters[i] = std::clamp(std::isfinite(parameters[i]) ? parameters[i] : 0.0f, 0.0f, 1.0f);
  WriteVector(out, parameters.data(), kParameterCount, kParameterBits);

  if (WriteObjectChannels(out, o) && WriteRowChannels(out, o)) return true;
  // A channel can fail after others have already been written, so the partial block is thrown
  // away.
  m_objectBuffer.clear();
  return false;
}

bool CCorvaneCodec::WriteObjectChannels(platform::ByteWriter& out, const CCorvaneObject& o) {
  const std::vector<const CCorvaneRow*> rows = RowsOf(o);
  const int n = static_cast<int>(rows.size());
  // One resolution serves the scaled channels of the whole object. It comes from the first row, or
  // from 10 when there are no rows.
  const int bits = n > 0 ? CorvaneWriteBits(rows[0]->quantBits) : CorvaneWriteBits(10);
  std::array<std::vector<int32_t>, kObjectChannels> ints;
  std::array<float, kObjectChannels> scales{};
  std::array<int, kObjectChannels> modes{};
  for (int c = 0; c < kObjectChannels; ++c) ints[c].resize(static_cast<size_t>(n));
  std::vector<float> values(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CCorvaneRow& r = *rows[i];
    ints[0][i] = r.rowFlags & 0xFF;
    // The file gets the resolution used for writing, not the raw quantBits. ReadRowChannels
    // quantises default channels with the number it finds here and must arrive at the integers
    // WriteRowChannels worked with.
    ints[1][i] = CorvaneWriteBits(r.quantBits);
    ints[2][i] = r.pointCount;
    ints[3][i] = CCorvaneMath::WrapAngleF(r.twistOffset);
  }
  uint32_t modeWord = 0;
  // The modes of all channels are settled before any channel is written, because the mode word
  // comes first in the file.
  for (int c = 0; c < kObjectChannels; ++c) {
    if (c >= 4) {
      for (int i = 0; i < n; ++i) values[i] = rows[i]->*kRowFields[c];
      scales[c] = CorvaneQuantize(values.data(), n, bits, ints[c].data());
    }
    const bool isDefault =
        (c == 4 && WeightsDefault(values.data(), n, kRowWeightBits)) || (c == 5 && ObjectRowKnotsUniform(o, bits));
    // With no earlier rows passed in, the choice is between modes 0 and 1: these channels are
    // predicted along the rows themselves.
    modes[c] = isDefault ? kModeDefault : ChooseMode(ints[c].data(), n, nullptr, nullptr, c >= 4, false);
    // Three bits per channel, so ten channels fill 30 of the 32 bits. A default channel 4 adds
    // 0x4000.
    modeWord |= static_cast<uint32_t>(modes[c]) << (3 * c);
  }
  out.U32(modeWord);
  for (int c = 0; c < kObjectChannels; ++c) {
    if (modes[c] == kModeDefault) continue;
    if (!WriteChannel(out, modes[c], ints[c].data(), n, nullptr, nullptr, c >= 4 ? &scales[c] : nullptr, false)) {
      return false;
    }
  }
  return true;
}

bool CCorvaneCodec::WriteRowChannels(platform::ByteWriter& out, const CCorvaneObject& o) {
  const std::vector<const CCorvaneRow*> rows = RowsOf(o);
  const int rowCount = static_cast<int>(rows.size());
  // The writer gives each channel the full 512 places whatever the point count: row 2, channel 3
  // starts at (2 * 5 + 3) * 512 = 6656.
  m_rowTables.assign(static_cast<size_t>(rowCount) * kRowChannels * kMaxPoints, 0);
  auto table = [&](int r, int c) {
    return m_rowTables.data() + (static_cast<size_t>(r) * kRowChannels + c) * kMaxPoints;
  };
  std::vector<float> values;
  for (int r = 0; r < rowCount; ++r) {
    const CCorvaneRow& row = *rows[r];
    const int n = row.pointCount;
    const int bits = CorvaneWriteBits(row.quantBits);
    // A row serves as a predictor only when it has as many points as this one. Mode 3 draws on
    // both earlier rows, so sameTwoBefore includes samePrevious.
    const bool samePrevious = r >= 1 && rows[r - 1]->pointCount == n;
    const bool sameTwoBefore = samePrevious && r >= 2 && rows[r - 2]->pointCount == n;
    std::array<int, kRowChannels> modes{};
    std::array<float, kRowChannels> scales{};
    uint16_t modeWord = 0;
    for (int c = 0; c < kRowChannels; ++c) {
      int32_t* ints = table(r, c);
      bool isDefault = false;
      // The fill of 1 is the default weight, which stands when channel 3 is default; the other
      // channels overwrite it below.
      values.assign(static_cast<size_t>(n), 1.0f);
      if (c == 1) {
        for (int i = 0; i < n; ++i) ints[i] = CCorvaneMath::WrapAngle(row.points[i].phase);
      } else {
        if (c == 2) isDefault = RowZOffsetsZero(row) != 0;
        if (c == 3) isDefault = RowWeightsDefault(row) != 0;
        if (c == 4) isDefault = RowKnotsUniform(row, bits) != 0;
        // A default channel keeps the integers the reader will make of its default.
        if (isDefault && c == 4) values = DefaultPointKnots(row);
        if (isDefault && c == 2) std::ranges::fill(values, 0.0f);
        if (!isDefault) {
          for (int i = 0; i < n; ++i) values[i] = row.points[i].*kPointFields[c];
        }
        // Default channels are quantised too although none of their values are written, because
        // the next rows may be predicted from these integers.
        scales[c] = CorvaneQuantize(values.data(), n, bits, ints);
      }
      modes[c] = isDefault ? kModeDefault
                           : ChooseMode(ints, n, samePrevious ? table(r - 1, c) : nullptr,
                                        sameTwoBefore ? table(r - 2, c) : nullptr, c != 1, c == 1);
      // Five channels take 15 bits: defaults in channels 2, 3 and 4 with mode 0 in the others give
      // 0x4900.
      modeWord = static_cast<uint16_t>(modeWord | (modes[c] << (3 * c)));
    }
    out.U16(modeWord);
    for (int c = 0; c < kRowChannels; ++c) {
      if (modes[c] == kModeDefault) continue;
      // No test of the point counts is needed here: modes 2 and 3 were chosen only where the
      // counts match, and modes 0 and 1 do not use these pointers.
      const int32_t* previous = r >= 1 ? table(r - 1, c) : nullptr;
      const int32_t* before = r >= 2 ? table(r - 2, c) : nullptr;
      if (!WriteChannel(out, modes[c], table(r, c), n, previous, before, c != 1 ? &scales[c] : nullptr, c == 1)) {
        return false;
      }
    }
  }
  return true;
}

// --- reading -----------------------------------------------------------------------------------

size_t CCorvaneCodec::ReadObject(platform::ByteReader& in) {
  CCorvaneObject& o = *object;
  const size_t start = in.Position();
  const uint16_t followed = in.U16();
  // The defaults have to go in before the flags and the later fields, or they would overwrite what
  // was read.
  o.SetDefaults();
  o.flags = in.U16();
  // This keeps the number as stored, which WriteObject made from the id plus 1.
  if (o.flags & CCorvaneObject::kFollows) o.followedId = followed;
  o.modeWord = 8;
  const int rowCount = in.U16();
  ReadAngleTriples(o, in);

  std::array<float, 4> head{};
  ReadVector(in, head.data(), 4);
  const auto headFields = HeadFields(o);
  for (size_t i = 0; i < head.size(); ++i) *headFields[i] = head[i];
  // The current length and position start at their rest values. This comes before the return below
  // so that a disabled object gets them too.
  o.length = o.restLength;
  o.localPose.t = o.restPosition;
  if (o.IsDisabled()) return in.Position() - start;

  // Tested before any row is created; a disabled object has returned by now, so its row count is
  // read but not used.
  if (rowCount > kMaxRows) throw CorvaneFileError("too many rows");
  std::array<float, kParameterCount> parameters{};
  ReadVector(in, parameters.data(), kParameterCount);
  const auto parameterFields = ParameterFields(o);
  for (size_t i = 0; i < parameters.size(); ++i) *parameterFields[i] = parameters[i];
  o.scale = o.restScale;
  o.twist = o.restTwist;

  for (int r = 0; r < rowCount; ++r) o.AddRow(new CCorvaneRow(core));
  // The channel readers reach the rows through rowTable by index, so it has to be complete first.
  // The object channels come before the row channels because they supply the point counts.
  o.RebuildRowTable();
  ReadObjectChannels(in, rowCount);
  ReadRowChannels(in, rowCount);
  o.Refresh();
  return in.Position() - start;
}

void CCorvaneCodec::ReadObjectChannels(platform::ByteReader& in, int rowCount) {
  CCorvaneObject& o = *object;
  const uint32_t modeWord = in.U32();
  std::vector<int32_t> ints(static_cast<size_t>(rowCount));
  for (int c = 0; c < kObjectChannels; ++c) {
    const int mode = static_cast<int>((modeWord >> (3 * c)) & 7u);
    // Besides weights and knots, a channel in default mode leaves the rows with the values they
    // were created with.
    if (mode == kModeDefault) {
      if (c == 4) {
        for (CCorvaneRow* r : o.rowTable) r->weight = 1.0f;
      }
      if (c == 5) o.UniformRowListKnots();
      continue;
    }
    float scale = 0.0f;
    // A channel that is not stored has still been read to its end, so the next one starts at the
    // right byte while the rows keep their values.
    if (!ReadChannel(in, mode, ints.data(), rowCount, nullptr, nullptr, c >= 4, false, &scale)) continue;
    for (int i = 0; i < rowCount; ++i) {
      CCorvaneRow& r = *o.rowTable[i];
      switch (c) {
        case 0: r.rowFlags = ints[i] & 0xFF; break;
        case 1: r.quantBits = ints[i]; break;
        case 2:
          // The count is a sum of file values and can come out negative or too large; it is
          // rejected before it sizes the points and the prediction table.
          if (ints[i] < 0 || ints[i] > kMaxPoints) throw CorvaneFileError("too many points");
          r.pointCount = ints[i];
          break;
        case 3: r.twistOffset = static_cast<float>(ints[i]); break;
        default: r.*kRowFields[c] = Scaled(scale, ints[i]); break;
      }
    }
  }
  // Waits until the loop is over because the counts arrive in channel 2. When that channel is
  // default or dropped, the row's initial count is used.
  for (CCorvaneRow* r : o.rowTable) r->AllocateRowPoints(r->pointCount);
}

void CCorvaneCodec::ReadRowChannels(platform::ByteReader& in, int rowCount) {
  CCorvaneObject& o = *object;
  // Rows that do not exist predict from zeros, and so do the points a shorter row lacks. A row
  // reads only its own points' places, so the longest row sets the table's width: a table as wide
  // as the most points a row may have was mostly zeros to clear, for every object loaded.
  size_t width = 1;
  for (int r = 0; r < rowCount; ++r) width = std::max(width, static_cast<size_t>(o.rowTable[r]->pointCount));
  // Two extra rows of zeros in front of row 0 let r - 1 and r - 2 be addressed without a test.
  m_rowTables.assign(static_cast<size_t>(rowCount + 2) * kRowChannels * width, 0);
  auto table = [&](int r, int c) {
    // With a width of 40, row 0, channel 1 starts at (2 * 5 + 1) * 40 = 440, and row -2 starts at
    // 0.
    return m_rowTables.data() + (static_cast<size_t>(r + 2) * kRowChannels + c) * width;
  };
  std::vector<float> values;
  for (int r = 0; r < rowCount; ++r) {
    CCorvaneRow& row = *o.rowTable[r];
    const int n = row.pointCount;
    const uint16_t modeWord = in.U16();
    for (int c = 0; c < kRowChannels; ++c) {
      const int mode = (modeWord >> (3 * c)) & 7;
      int32_t* ints = table(r, c);
      if (mode == kModeDefault) {
        // A default radius or phase leaves the points as they were allocated and the table at
        // zero, and later rows predict from those zeros.
        if (c < 2) continue;
        values.assign(static_cast<size_t>(n), c == 3 ? 1.0f : 0.0f);
        if (c == 4) values = DefaultPointKnots(row);
        for (int i = 0; i < n; ++i) row.points[i].*kPointFields[c] = values[i];
        // Later rows may predict from this channel, so its integers must equal the writer's. They
        // do because quantBits is the resolution the writer stored and the default values are the
        // same.
        CorvaneQuantize(values.data(), n, row.quantBits, ints);
        continue;
      }
      float scale = 0.0f;
      // The pointers to earlier rows are not null here, so modes 2 and 3 decode in the first rows
      // as well; a false return means mode 5 to 7.
      if (!ReadChannel(in, mode, ints, n, table(r - 1, c), table(r - 2, c), c != 1, c == 1, &scale)) {
        continue;
      }
      for (int i = 0; i < n; ++i) {
        // Phase was stored as whole angle units without a scale, so its integers go straight into
        // the points.
        if (c == 1) {
          row.points[i].phase = ints[i];
        } else {
          row.points[i].*kPointFields[c] = Scaled(scale, ints[i]);
        }
      }
    }
  }
}
