// CCorvaneModelFile: header, hierarchy table and names block of every version, the plain object
// records and row data of versions 0xFF02/0xFF03, and the driving of the codec for 0xFF04.
#include "engine3d/corvane/CCorvaneModelFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine3d/corvane/CCorvaneCodec.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneByteIO.h"
#include "engine3d/corvane/CorvaneTracks.h"
#include "platform/fs/Fs.h"

namespace {

// Turns a model into the bytes of a model file and back: a header with two lengths, then a body of
// flags, hierarchy, optional names and the objects. Write builds the body with Pack or PackPlain
// and puts the header before it; Read checks the header and hands the body to ReadPacked or
// ReadPlain. Names and object data are matched to objects by position, so both directions must
// walk the reference list in the same order. Reading needs a model that holds just its root, and a
// failed read can leave it partly filled.
constexpr uint16_t kEndOfTable = 0xFFFF;
// Top bit of the body's first word in the packed version; the 15 bits below it are the model
// flags.
constexpr uint16_t kCompressed = 0x8000;
// Made up of 16 halves (32 bytes), the angle triples (12), the rest position (6), and the row
// count, the flags and a skipped word (2 each).
constexpr size_t kPlainRecordSize = 56;

std::vector<CCorvaneObject*> ObjectsInOrder(const CCorvaneModel& model) {
  std::vector<CCorvaneObject*> objects;
  for (CCorvaneObjectRef* r = model.FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    objects.push_back(r->object);
  }
  return objects;
}

// An object that carries a morph target owning its target object is stored as that target (the
// first such deformer counts).
CCorvaneObject* WrittenObject(CCorvaneObject* object) {
  for (const CCorvaneNode* n = object->deformers.Head(); n; n = n->Next()) {
    const auto* d = static_cast<const CCorvaneDeformer*>(n);
    if (d->type == CCorvaneDeformer::kMorphTarget && (d->state & CCorvaneDeformer::kOwnsTarget) && d->target) {
      return d->target;
    }
  }
  return object;
}

std::vector<CCorvaneRow*> RowsOf(const CCorvaneObject& object) {
  std::vector<CCorvaneRow*> rows;
  for (CCorvaneNode* n = object.rows.Head(); n; n = n->Next()) rows.push_back(static_cast<CCorvaneRow*>(n));
  return rows;
}

int64_t PointCount(const CCorvaneObject& o) {
  int64_t total = 0;
  for (const CCorvaneNode* n = o.rows.Head(); n; n = n->Next()) total += static_cast<const CCorvaneRow*>(n)->pointCount;
  return total;
}

// Adds the object's control points to the model's total; throws past the model limit.
void CountPoints(const CCorvaneObject& o, int64_t& total) {
  total += PointCount(o);
  if (total > CCorvaneModelFile::kMaxModelPoints) throw CorvaneFileError("too many points");
}

// Runs a reader, turning a corrupt or oversized file into kBadFile.
template <class Read>
int Guarded(Read read) {
  // Failures that the reader finds itself come back as its own return code; just these two kinds
  // of exception are translated here.
  try {
    return read();
  } catch (const platform::ByteReadError&) {
    return CCorvaneModelFile::kBadFile;
  } catch (const std::bad_alloc&) {
    return CCorvaneModelFile::kBadFile;
  }
}

// --- hierarchy table and names block -----------------------------------------------------------

// Entry numbers index the objects already read, and ids are checked against a table of all 65536,
// so each entry costs the same however long the table.
int ReadHierarchy(CCorvaneModel& model, platform::ByteReader& in) {
  // The table is the root's id, then pairs of parent entry number and id, then 0xFFFF. The words
  // 7, 0, 9, 1, 4, 0xFFFF give root 7, object 9 under entry 0 (the root) and object 4 under entry
  // 1 (object 9).
  std::vector<bool> used(0x10000, false);
  model.root->id = in.U16();
  used[model.root->id] = true;
  std::vector<CCorvaneObject*> entries{model.root};
  for (;;) {
    const uint16_t parent = in.U16();
    if (parent == kEndOfTable) return 0;
    const uint16_t id = in.U16();
    // A parent must have been read before its children, which also rules out cycles. The free id
    // checked here is what CreateChildOf demands of its caller.
    if (parent >= entries.size() || used[id]) return CCorvaneModelFile::kHierarchyError;
    if (static_cast<int>(entries.size()) >= CCorvaneModelFile::kMaxObjects) throw CorvaneFileError("too many objects");
    entries.push_back(model.CreateChildOf(entries[parent], id));
    used[id] = true;
  }
}

int WriteHierarchy(const std::vector<CCorvaneObject*>& objects, platform::ByteWriter& out) {
  if (objects.size() > static_cast<size_t>(CCorvaneModelFile::kMaxObjects)) return CCorvaneModelFile::kNotStorable;
  std::vector<bool> used(0x10000, false);
  for (size_t i = 0; i < objects.size(); ++i) {
    const int id = objects[i]->id;
    // The file holds ids as 16-bit words and ReadHierarchy refuses duplicates, so such a model is
    // turned down here instead of giving a file that cannot be read back.
    if (id < 0 || id > 0xFFFF || used[id]) return CCorvaneModelFile::kNotStorable;
    used[id] = true;
    if (i == 0) {
      out.U16(static_cast<uint16_t>(id));
      continue;
    }
    // A parent always precedes its children in model order.
    const auto parent =
        std::find(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(i), objects[i]->parent);
    // The search covers just the objects before i, so reaching its end means that the parent comes
    // later or is not in the model. The root skips this test.
    if (parent == objects.begin() + static_cast<std::ptrdiff_t>(i)) return CCorvaneModelFile::kNotStorable;
    out.U16(static_cast<uint16_t>(parent - objects.begin()));
    out.U16(static_cast<uint16_t>(id));
  }
  out.U16(kEndOfTable);
  return 0;
}

// One entry per object in model order (entry length, characters, NUL), then a pad byte. A block
// with fewer entries names the first objects only.
void ReadNames(const std::vector<CCorvaneObject*>& objects, platform::ByteReader& in) {
  // The length counts its own 4 bytes, so 5 is an empty block with its pad byte. The names "ab"
  // and "" take 4 + 4 + 2 + 1 = 11 bytes.
  const uint32_t length = in.U32();
  if (length < 5) throw CorvaneFileError("names block too short");
  platform::ByteReader block(in.Take(length - 4));
  size_t object = 0;
  // One byte left is the pad, which ends the loop.
  while (block.Remaining() > 1) {
    const uint8_t entry = block.U8();
    if (entry < 2 || object >= objects.size()) throw CorvaneFileError("bad names entry");
    std::span<const uint8_t> text = block.Take(entry - 1u);
    // The NUL must be there because the assignment below reads up to it; at least the pad byte
    // must still follow the entry.
    if (text.back() != 0 || block.Remaining() < 1) throw CorvaneFileError("unterminated name");
    objects[object++]->name.assign(reinterpret_cast<const char*>(text.data()));
  }
}

bool HasNames(const CCorvaneModel& model, const std::vector<CCorvaneObject*>& objects) {
  return (model.flags & CCorvaneModel::kHasNames) ||
         std::ranges::any_of(objects, [](const CCorvaneObject* o) { return !o->name.empty(); });
}

int WriteNames(const std::vector<CCorvaneObject*>& objects, platform::ByteWriter& out) {
  const size_t start = out.Position();
  out.U32(0);
  for (const CCorvaneObject* o : objects) {
    const std::string& name = o->name;
    // ReadNames stops a name at its first NUL, so a name with one inside would come back
    // shortened.
    if (name.size() > CCorvaneModelFile::kMaxNameLength || name.find('\0') != std::string::npos) {
      return CCorvaneModelFile::kNotStorable;
    }
    // The entry length counts itself and the closing NUL, hence the 2.
    out.U8(static_cast<uint8_t>(name.size() + 2));
    out.Bytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    out.U8(0);
  }
  out.U8(0);  // pad byte
  out.PatchU32(start, static_cast<uint32_t>(out.Position() - start));
  return 0;
}

// Model flags, hierarchy table and names block: the start of every body.
int ReadBodyStart(CCorvaneModel& model, platform::ByteReader& in) {
  // The caller must have set model.flags from the body's first word already, since the names flag
  // decides whether a names block is expected after the hierarchy.
  if (const int r = ReadHierarchy(model, in)) return r;
  if (model.flags & CCorvaneModel::kHasNames) ReadNames(ObjectsInOrder(model), in);
  return 0;
}

int WriteBodyStart(const CCorvaneModel& model, platform::ByteWriter& out) {
  const std::vector<CCorvaneObject*> objects = ObjectsInOrder(model);
  // What the readers would refuse is not written.
  int64_t points = 0;
  // Counts what will be stored: for an object written as its morph target, the target's points.
  for (CCorvaneObject* o : objects) points += PointCount(*WrittenObject(o));
  if (points > CCorvaneModelFile::kMaxModelPoints) return CCorvaneModelFile::kNotStorable;
  const bool names = HasNames(model, objects);
  // Of the model flags just this one is written, and it is also set when an object has a name but
  // the model lacks the flag. The compressed bit starts clear; Pack sets it later.
  out.U16(names ? CCorvaneModel::kHasNames : 0);
  if (const int r = WriteHierarchy(objects, out)) return r;
  return names ? WriteNames(objects, out) : 0;
}

// --- plain versions ----------------------------------------------------------------------------

// Half fields of the 56-byte record from offset 0 to 30, in order.
template <class Object>
auto RecordHalves(Object& o) {
  // Reader and writer share this list, so its order is the file layout and a change here changes
  // both. The template lets it yield pointers to const fields for the writer.
  return std::array{&o.restLength, &o.detailU,      &o.morphInertia, &o.detailV,  &o.morphGain, &o.restScale,
                    &o.restTwist,  &o.transparency, &o.red,          &o.green,    &o.blue,      &o.brightness,
                    &o.texUOffset, &o.texVOffset,   &o.texUScale,    &o.texVScale};
}

// Reads one record; returns the object's row count.
int ReadRecord(CCorvaneObject& o, platform::ByteReader& in) {
  // Comes first so that the values read from the record replace the defaults and not the other way
  // round.
  o.SetDefaults();  // the oscillator constants a plain file does not store
  for (float* f : RecordHalves(o)) *f = HalfToFloat(in.U16());
  ReadAngleTriples(o, in);
  o.restPosition.x = HalfToFloat(in.U16());
  o.restPosition.y = HalfToFloat(in.U16());
  o.restPosition.z = HalfToFloat(in.U16());
  const int rowCount = in.U16();
  o.flags = in.U16();
  in.Skip(2);
  // The file stores just the rest values; the current ones start out equal to them.
  o.length = o.restLength;
  o.scale = o.restScale;
  o.twist = o.restTwist;
  o.localPose.t = o.restPosition;
  o.modeWord = 8;
  return rowCount;
}

// Detail factors of a 0xFF02 file, from the first row's point count and the row count, limited to
// [0, 1] (objects of fewer than three rows or two points get the coarsest detail).
void PlainDetailFactors(CCorvaneObject& o) {
  const int points = o.rowTable.empty() ? 0 : o.rowTable[0]->pointCount;
  // 256 points give 255 / 510 = 0.5 and 66 rows give 63 / 126 = 0.5. An object without rows has 0
  // points, and the clamp lifts the negative results to 0.
  o.detailU = std::clamp(static_cast<float>(points - 1) * (1.0f / 510.0f), 0.0f, 1.0f);
  o.detailV = std::clamp(static_cast<float>(o.rowCount - 3) * (1.0f / 126.0f), 0.0f, 1.0f);
}

void ReadPlainRows(CCorvaneObject& o, int rowCount, platform::ByteReader& in) {
  // Checked before the knot array is sized and a row is made, as the count comes straight from the
  // record.
  if (rowCount > CCorvaneModelFile::kMaxPlainRows) throw CorvaneFileError("too many rows");
  std::vector<float> rowKnots(static_cast<size_t>(rowCount));
  const bool fileKnots = (o.flags & CCorvaneObject::kFileKnots) != 0;
  // The row knots stand ahead of the rows in the file, but can be handed out only once the rows
  // exist.
  if (fileKnots) DecodeFloatTrack(rowKnots.data(), rowCount, in);
  for (int i = 0; i < rowCount; ++i) {
    auto* row = new CCorvaneRow(o.core);
    // The row joins the object before its bytes are read, so an exception halfway through leaves
    // it in the object's list and not lost.
    o.AddRow(row);
    ReadRowHeader(*row, in);
    in.Skip(2);  // reserved end of the 18-byte header
    ReadRowKeys(*row, in);
    if (row->rowFlags & CCorvaneRow::kExplicitKnots) {
      std::array<float, kCorvaneMaxTrackValues> knots{};
      DecodeFloatTrack(knots.data(), row->pointCount, in);
      for (int p = 0; p < row->pointCount; ++p) row->points[p].knot = knots[p];
    } else {
      row->UniformRowKnots();
    }
  }
  // Must precede the knot loop, which reaches the new rows through rowTable.
  o.RebuildRowTable();
  if (fileKnots) {
    for (int i = 0; i < rowCount; ++i) o.rowTable[i]->knot = rowKnots[i];
  } else {
    o.UniformRowListKnots();
  }
}

void WritePlainRecord(const CCorvaneObject& o, bool writeRowKnots, platform::ByteWriter& out) {
  for (const float* f : RecordHalves(o)) out.U16(FloatToHalf(*f));
  WriteAngleTriples(o.anglesA, o.anglesB, o.coneAngles, out);
  out.U16(FloatToHalf(o.restPosition.x));
  out.U16(FloatToHalf(o.restPosition.y));
  out.U16(FloatToHalf(o.restPosition.z));
  // A disabled object is stored without rows, in step with WritePlainRows and ReadPlainRows being
  // skipped for it.
  out.U16(static_cast<uint16_t>(o.IsDisabled() ? 0 : o.rows.Count()));
  // The file-knots bit tells the reader that a knot track precedes the rows, so it is set from
  // what will be written and not from the object's own flag.
  uint32_t flags = o.flags & CCorvaneCodec::kStoredFlagsMask & ~CCorvaneObject::kFileKnots;
  if (writeRowKnots) flags |= CCorvaneObject::kFileKnots;
  out.U16(static_cast<uint16_t>(flags));
  out.U16(0);
}

void WritePlainRows(const CCorvaneObject& o, bool writeRowKnots, platform::ByteWriter& out) {
  const std::vector<CCorvaneRow*> rows = RowsOf(o);
  const int n = static_cast<int>(rows.size());
  if (writeRowKnots) {
    std::vector<float> knots;
    for (const CCorvaneRow* r : rows) knots.push_back(r->knot);
    // The track takes its precision from the first row, so there must be one; PackPlain asks for
    // row knots only when the object has rows.
    EncodeFloatTrack(out, knots.data(), n, rows[0]->quantBits);
  }
  std::vector<float> knots;
  for (const CCorvaneRow* r : rows) {
    // Uniform knots are left out because ReadPlainRows rebuilds them with UniformRowKnots. The
    // test uses the bits that the row is written with; a row already marked explicit keeps its
    // knots in any case.
    const bool pointKnots =
        (r->rowFlags & CCorvaneRow::kExplicitKnots) || !RowKnotsUniform(*r, CorvaneWriteBits(r->quantBits));
    // The flag in the header has to agree with the knot track written below, or the reader would
    // take the following bytes for something else.
    WriteRowHeader(*r, (r->rowFlags & ~CCorvaneRow::kExplicitKnots) | (pointKnots ? CCorvaneRow::kExplicitKnots : 0),
                   out);
    out.U16(0);
    WriteRowKeys(*r, out);
    if (pointKnots) {
      knots.clear();
      for (int p = 0; p < r->pointCount; ++p) knots.push_back(r->points[p].knot);
      EncodeFloatTrack(out, knots.data(), r->pointCount, r->quantBits);
    }
  }
}

bool PlainStorable(const CCorvaneObject& o) {
  // No rows are written for a disabled object, so the row and point limits do not matter.
  if (o.IsDisabled()) return true;
  if (o.rows.Count() > static_cast<uint32_t>(CCorvaneModelFile::kMaxPlainRows)) return false;
  return std::ranges::all_of(RowsOf(o), [](const CCorvaneRow* r) {
    return r->pointCount >= 0 && r->pointCount <= CCorvaneModelFile::kMaxPlainPoints;
  });
}

bool KnownVersion(uint16_t version) {
  return version == CCorvaneModelFile::kVersionPlain || version == CCorvaneModelFile::kVersionPlainDetail ||
         version == CCorvaneModelFile::kVersionPacked;
}

}  // namespace

// --- reading -----------------------------------------------------------------------------------

int CCorvaneModelFile::Read(CCorvaneModel& model, std::span<const uint8_t> file) {
  return Guarded([&] {
    platform::ByteReader in(file);
    if (in.U16() != kMagic) return kBadFile;
    const uint32_t total = in.U32();
    const uint16_t version = in.U16();
    // For a body of 100 bytes the total is 112, with 12 for the header, and this field is 106. The
    // test against kHeaderSize below comes first, so total - 6 cannot wrap around.
    const uint32_t bodyPlusSix = in.U32();
    if (!KnownVersion(version)) return kBadFile;
    // The lengths must describe a body that lies inside the file.
    if (total < kHeaderSize || total > file.size() || bodyPlusSix != total - 6) return kBadFile;
    // Set before the body is read, because ReadPlain looks at it to decide where the detail
    // factors come from.
    model.fileVersion = version;
    // Bytes after the stated total are ignored.
    const std::span<const uint8_t> body = file.subspan(kHeaderSize, total - kHeaderSize);
    return version == kVersionPacked ? ReadPacked(model, body) : ReadPlain(model, body);
  });
}

int CCorvaneModelFile::ReadPlain(CCorvaneModel& model, std::span<const uint8_t> body) {
  // The hierarchy is built below the existing root, so objects already there would upset the match
  // by position.
  if (model.references.Count() != 1) return kNotFresh;
  return Guarded([&] {
    platform::ByteReader in(body);
    model.flags = in.U16();
    if (const int r = ReadBodyStart(model, in)) return r;
    const std::vector<CCorvaneObject*> objects = ObjectsInOrder(model);
    // All records come first, so check their size before touching any object.
    in.Peek(objects.size() * kPlainRecordSize);
    std::vector<int> rowCounts;
    // Records of all objects stand together ahead of the rows, so the row counts are kept until
    // the second loop.
    for (CCorvaneObject* o : objects) rowCounts.push_back(ReadRecord(*o, in));
    int64_t points = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      CCorvaneObject& o = *objects[i];
      if (!o.IsDisabled()) ReadPlainRows(o, rowCounts[i], in);
      CountPoints(o, points);
      // Also needed for disabled objects, which skipped ReadPlainRows: PlainDetailFactors reads
      // the row table and row count.
      o.RebuildRowTable();
      // For this version the two detail values that ReadRecord took from the record are replaced
      // by computed ones.
      if (model.fileVersion == kVersionPlain) PlainDetailFactors(o);
      o.Refresh();
    }
    return model.BuildObjectTable();
  });
}

int CCorvaneModelFile::ReadPacked(CCorvaneModel& model, std::span<const uint8_t> body) {
  if (model.references.Count() != 1) return kNotFresh;
  return Guarded([&] {
    CCorvaneCodec codec(model.core);
    platform::ByteReader outer(body);
    const uint16_t word = outer.U16();
    model.flags = word & 0x7FFFu;
    std::span<const uint8_t> rest = body.subspan(2);
    if (word & kCompressed) {
      const uint32_t lengthAndCode = outer.U32();
      // Compressed data starts after the flag word and the 4-byte length word. Reading those two
      // through outer first ensures that the body is long enough for the subspan calls, which do
      // no check of their own.
      codec.Unpack(body.subspan(6), lengthAndCode);
      rest = codec.DecodeBuffer();
    }
    platform::ByteReader in(rest);
    if (const int r = ReadBodyStart(model, in)) return r;
    const std::vector<CCorvaneObject*> objects = ObjectsInOrder(model);
    int64_t points = 0;
    for (CCorvaneObject* o : objects) {
      codec.object = o;
      codec.ReadObject(in);
      // Counting after each object stops an oversized file at the object that passes the limit,
      // before the rest is decoded.
      CountPoints(*o, points);
    }
    // Each object follows what its followed id names, with the detail factor u shared along every
    // follow chain: the state a Follow per object would leave, reached in one pass over the
    // objects (Follow by Follow, each one repeating the new u down the chain behind it, a long
    // chain read backwards costs the square of its length). The vertex buffers come with the
    // first render pass.
    model.LinkFollowers();
    // Needs the links just made, and has to finish before the loop below turns the factors into
    // row detail.
    model.ShareDetailAlongFollowChains();
    for (CCorvaneObject* o : objects) {
      o->ApplyLevelOfDetail();
      // Seams come after the detail level, since the row spans it rebuilds start without them.
      o->ComputeSeams();
    }
    return model.BuildObjectTable();
  });
}

// --- writing -----------------------------------------------------------------------------------

int CCorvaneModelFile::Pack(const CCorvaneModel& model, int allowCompression, std::vector<uint8_t>& body) {
  body.clear();
  platform::ByteWriter out(body);
  if (const int r = WriteBodyStart(model, out)) return r;
  CCorvaneCodec codec(model.core);
  for (CCorvaneObject* o : ObjectsInOrder(model)) {
    // Just the object data comes from the morph target; id, parent and name were written from the
    // carrying object. On a refusal here body is left partly filled.
    codec.object = WrittenObject(o);
    if (!codec.WriteObject()) return kNotStorable;
    out.Bytes(codec.ObjectBuffer());
  }
  const std::span<const uint8_t> rest = std::span<const uint8_t>(body).subspan(2);
  // The flag word stays outside the compressed part, because the reader needs its top bit to know
  // whether to unpack. From 16,777,216 bytes on, the data is stored as it is.
  if (allowCompression && rest.size() < (size_t{1} << 24)) {
    const uint32_t lengthAndCode = codec.PackSymbols(rest);
    // The 4 bytes are the added length word. For 1000 bytes, 995 packed ones are used (999 in all)
    // while 996 are not, as nothing would be gained.
    if (codec.SymbolBuffer().size() + 4 < rest.size()) {
      // Taken from body before it is cleared; rest also points into body and must not be used
      // after that.
      const uint16_t flags = static_cast<uint16_t>(body[0] | (body[1] << 8) | kCompressed);
      body.clear();
      out.U16(flags);
      out.U32(lengthAndCode);
      out.Bytes(codec.SymbolBuffer());
    }
  }
  return 0;
}

int CCorvaneModelFile::PackPlain(const CCorvaneModel& model, uint16_t version, std::vector<uint8_t>& body) {
  body.clear();
  if (version != kVersionPlain && version != kVersionPlainDetail) return kNotStorable;
  platform::ByteWriter out(body);
  if (const int r = WriteBodyStart(model, out)) return r;
  std::vector<const CCorvaneObject*> written;
  std::vector<bool> rowKnots;
  for (CCorvaneObject* o : ObjectsInOrder(model)) {
    const CCorvaneObject& w = *WrittenObject(o);
    if (!PlainStorable(w)) return kNotStorable;
    // The row count is tested before the first row is looked at. The answer is kept so that the
    // record's flag and the track written later agree.
    const bool knots =
        !w.IsDisabled() && w.rows.Count() > 0 && !ObjectRowKnotsUniform(w, CorvaneWriteBits(RowsOf(w)[0]->quantBits));
    written.push_back(&w);
    rowKnots.push_back(knots);
    WritePlainRecord(w, knots, out);
  }
  // Rows follow in a second loop because ReadPlain expects every record before the first row.
  for (size_t i = 0; i < written.size(); ++i) {
    if (!written[i]->IsDisabled()) WritePlainRows(*written[i], rowKnots[i], out);
  }
  return 0;
}

int CCorvaneModelFile::Write(CCorvaneModel& model, uint16_t version, std::vector<uint8_t>& file) {
  file.clear();
  if (!KnownVersion(version)) return kBadFile;
  std::vector<uint8_t> body;
  const int r = version == kVersionPacked ? Pack(model, 1, body) : PackPlain(model, version, body);
  if (r != 0) return r;
  // Changed only after packing succeeded, so a refused write leaves the model's version alone.
  model.fileVersion = version;
  platform::ByteWriter out(file);
  out.U16(kMagic);
  out.U32(static_cast<uint32_t>(body.size() + kHeaderSize));
  out.U16(version);
  out.U32(static_cast<uint32_t>(body.size() + 6));
  out.Bytes(body);
  return 0;
}

int CCorvaneModelFile::Save(CCorvaneModel& model, const char* path) {
  // A null or empty path counts as success and writes nothing.
  if (!path || !*path) return 0;
  std::vector<uint8_t> file;
  // The whole file is built in memory first, so a model that cannot be stored leaves an existing
  // file untouched.
  if (const int r = Write(model, kVersionPacked, file)) return r;
  const std::filesystem::path target(path);
  if (platform::fs::WriteFileAtomic(target, file)) return 0;
  std::error_code ec;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // The folder is looked at only after a failure, to pick the code: an existing folder means the
  // write failed, a missing one that the file could not be created. A bare file name is checked
  // against the current folder.
  return std::filesystem::is_directory(folder, ec) ? kWriteFailed : kCreateFailed;
}

int CCorvaneModelFile::Load(CCorvaneEngine& engine, std::span<const uint8_t> file, CCorvaneModel** out) {
  *out = nullptr;
  // Kind 0 gives a model with just its root, as the readers require. Until the release below it is
  // deleted on every early return, so a half-read model never reaches the caller.
  auto model = std::make_unique<CCorvaneModel>(&engine.Core(), 0);
  int r = Read(*model, file);
  // The engine learns of the model only once it has been read completely.
  if (r == 0) r = engine.AddModel(model.get());
  if (r != 0) return r;
  *out = model.release();
  return 0;
}
