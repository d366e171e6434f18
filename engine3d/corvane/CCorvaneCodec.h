// CCorvaneCodec: the bit-packed object blocks of model file version 0xFF04 (quantised vectors,
// predicted object and row channels, escape-coded runs) and the 2-bit symbol code of its body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine3d/corvane/CorvaneByteIO.h"

class CCorvaneCore;
class CCorvaneObject;

// Both directions of one object block: WriteObject encodes the current object into the object
// buffer, ReadObject fills the current object (a fresh object without rows) from a block and
// refreshes it. The model creates one codec per save or load and feeds it its objects in model
// order. Limits of the format: 128 rows per object, 512 points per row; a file beyond them is
// corrupt, a model beyond them cannot be written. Readers throw CorvaneFileError on a corrupt
// block; nothing is read past the data given.
class CCorvaneCodec {
 public:
  static constexpr int kMaxRows = 128;
  static constexpr int kMaxPoints = 512;
  static constexpr int kObjectChannels = 10;
  static constexpr int kRowChannels = 5;
  static constexpr int kModeDefault = 4;  // the channel is absent and takes its default
  // Object flags a file stores: the low 16 bits less bits 7 and 8, which are run-time state.
  static constexpr uint32_t kStoredFlagsMask = 0xfe7fu;

  // Long and short width of a run: S = W is fixed width; W = 0 is an absent run of zeros.
  struct Widths {
    int longWidth = 0;
    int shortWidth = 0;
  };

  explicit CCorvaneCodec(CCorvaneCore* core);
  virtual ~CCorvaneCodec() = default;

  // Encodes the current object into ObjectBuffer(); false (buffer empty) when the object is beyond
  // the format's limits or its followed object's id does not fit.
  bool WriteObject();
  const std::vector<uint8_t>& ObjectBuffer() const { return m_objectBuffer; }
  // Decodes one object block into the current object and refreshes it; returns the bytes used.
  size_t ReadObject(platform::ByteReader& in);

  // Codes data with the 2-bit symbol code into SymbolBuffer(); returns the word that precedes the
  // coded data (decoded length in the low 24 bits, the ranking in the top byte). data must be
  // shorter than 2^24 bytes.
  uint32_t PackSymbols(std::span<const uint8_t> data);
  const std::vector<uint8_t>& SymbolBuffer() const { return m_symbolBuffer; }
  // Decodes coded data into DecodeBuffer(); returns the decoded length. Throws when the coded
  // bits run out first.
  size_t Unpack(std::span<const uint8_t> data, uint32_t lengthAndCode);
  const std::vector<uint8_t>& DecodeBuffer() const { return m_decodeBuffer; }

  // Chooses the widths of a run of n values: W = the largest bit count; escape coding with the
  // cheapest S when W is at least 4 and that saves bits (the first S on a tie).
  static Widths MeasureWidths(const int32_t* values, int n);
  // Bits a run of n values takes with these widths.
  static size_t RunBits(const int32_t* values, int n, Widths widths);
  static void WriteRun(CorvaneBitWriter& out, const int32_t* values, int n, Widths widths);
  // Reads a run of n values whose bit string starts at the reader's position; the string is
  // padded to a byte.
  static void ReadRun(platform::ByteReader& in, int32_t* out, int n, Widths widths);

  // The mode (0 to 3) a channel of n integers gets: the cheapest in bytes, the lower mode on a tie.
  // previous / beforePrevious are the same channel of the previous two rows (null where that row
  // is missing or has another point count; always null for object channels). hasScale adds a
  // float to every mode; angles takes every difference modulo a turn.
  static int ChooseMode(const int32_t* values, int n, const int32_t* previous, const int32_t* beforePrevious,
                        bool hasScale, bool angles);

  // Writes one channel in the given mode (0 to 3): header byte, the scale when given, start
  // values, bit string. False when a value does not fit its field.
  static bool WriteChannel(platform::ByteWriter& out, int mode, const int32_t* values, int n, const int32_t* previous,
                           const int32_t* beforePrevious, const float* scale, bool angles);
  // Reads one channel of any mode but 4 into out (n values). Returns false for a mode whose values
  // are read but not stored (object channel modes 2 and 3, every mode 5 to 7); then out is
  // untouched. angles normalises every value into [0, 2880).
  static bool ReadChannel(platform::ByteReader& in, int mode, int32_t* out, int n, const int32_t* previous,
                          const int32_t* beforePrevious, bool hasScale, bool angles, float* scale);

  CCorvaneObject* object = nullptr;  // the current object
  CCorvaneCore* core = nullptr;

 private:
  void WriteVector(platform::ByteWriter& out, const float* values, int n, int bits);
  void ReadVector(platform::ByteReader& in, float* out, int n);
  // False when a value does not fit its field.
  bool WriteObjectChannels(platform::ByteWriter& out, const CCorvaneObject& source);
  bool WriteRowChannels(platform::ByteWriter& out, const CCorvaneObject& source);
  void ReadObjectChannels(platform::ByteReader& in, int rowCount);
  void ReadRowChannels(platform::ByteReader& in, int rowCount);

  std::vector<uint8_t> m_objectBuffer;
  std::vector<uint8_t> m_symbolBuffer;
  std::vector<uint8_t> m_decodeBuffer;
  // The decoded (or, when writing, the encoded) integers of every row channel, kMaxPoints per row
  // and channel, so that later rows predict from them.
  std::vector<int32_t> m_rowTables;
};
