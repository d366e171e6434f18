// CCorvaneModelFile: the Corvane model file (".MDX"; a model object's ".MDT" names one): its
// header, the plain versions 0xFF02 and 0xFF03 and the bit-packed version 0xFF04, read into a
// model and written from one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CCorvaneEngine;
class CCorvaneModel;

// Reading and writing of whole models. A file is a 12-byte header (magic 0xFF00, total length,
// version, body length + 6) and a body: model flags, the hierarchy table of object ids, the names
// block, then the objects in model order (56-byte records and delta-coded tracks in the plain
// versions, codec blocks in 0xFF04).
//
// Every count, length and width read from a file is checked against the data that remains and
// against the format's limits before it is used: a truncated or corrupt file gives an error code
// and never a read outside the data. A failed read leaves the model half filled; the caller deletes
// it (Load does). Game thread only.
class CCorvaneModelFile {
 public:
  static constexpr uint16_t kMagic = 0xFF00;
  static constexpr uint16_t kVersionPlain = 0xFF02;
  static constexpr uint16_t kVersionPlainDetail = 0xFF03;  // keeps the records' detail factors
  static constexpr uint16_t kVersionPacked = 0xFF04;
  static constexpr size_t kHeaderSize = 12;
  static constexpr int kMaxObjects = 2048;
  // Control points of a whole model: far above any game model, low enough that a small hostile
  // file cannot make the reader allocate gigabytes.
  static constexpr int kMaxModelPoints = 1 << 18;
  static constexpr int kMaxPlainRows = 512;    // a row knot track holds at most 512 values
  static constexpr int kMaxPlainPoints = 255;  // the plain row header counts points in a byte
  static constexpr int kMaxNameLength = 253;   // a names entry counts its bytes in a byte

  // Result codes.
  static constexpr int kCreateFailed = 0x20000;    // the file cannot be created
  static constexpr int kHierarchyError = 0x20008;  // unknown parent or duplicate id in the table
  static constexpr int kWriteFailed = 0x20009;     // a write was short
  static constexpr int kBadFile = 0x2000a;         // truncated, inconsistent or beyond a limit
  static constexpr int kNotStorable = 0x2000c;     // the model exceeds a limit of the version asked
  static constexpr int kNotFresh = 3;              // the model already holds more than its root

  // Reads a whole file (header and body) into a model that holds only its root; the model keeps
  // the version it was read from. 0, kBadFile, kHierarchyError, kNotFresh, or 0x50001 when the
  // object table cannot be built.
  static int Read(CCorvaneModel& model, std::span<const uint8_t> file);
  // The body of a plain file (version taken from model.fileVersion: 0xFF02 or 0xFF03).
  static int ReadPlain(CCorvaneModel& model, std::span<const uint8_t> body);
  // The body of a 0xFF04 file; follow links are resolved after the last object.
  static int ReadPacked(CCorvaneModel& model, std::span<const uint8_t> body);

  // Builds a 0xFF04 body into `body`; with allowCompression the 2-bit symbol code is applied when
  // it makes the body smaller. 0 or kNotStorable.
  static int Pack(const CCorvaneModel& model, int allowCompression, std::vector<uint8_t>& body);
  // Builds a plain body of the given version; 0 or kNotStorable.
  static int PackPlain(const CCorvaneModel& model, uint16_t version, std::vector<uint8_t>& body);
  // The whole file in the given version (0xFF04 compressed when smaller); the model's version
  // becomes it. 0, kNotStorable, or kBadFile for an unknown version.
  static int Write(CCorvaneModel& model, uint16_t version, std::vector<uint8_t>& file);
  // Writes the model as version 0xFF04 to path, atomically (the old file stays on failure). A null
  // or empty path writes nothing and returns 0. 0, kNotStorable, kCreateFailed (no such folder or
  // not creatable) or kWriteFailed.
  static int Save(CCorvaneModel& model, const char* path);

  // The game's load: a new model of kind 0 on the engine's core, the file read into it, then
  // registered. On any failure the model is deleted and the registry is unchanged; *out is the
  // registered model or null. The codes of Read, or those of CCorvaneEngine::AddModel.
  static int Load(CCorvaneEngine& engine, std::span<const uint8_t> file, CCorvaneModel** out);
};
