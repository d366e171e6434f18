// ModelFileFuzz: shared body of the model file fuzz targets. Each input is read twice: as it
// stands, its own header included, so the header checks are fuzzed too (a file they let through
// must have a sound header); and as a file of the version under test with its header fixed up, so
// mutations reach the body. A model that reads must write out in its version and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CorvaneByteIO.h"

namespace model_file_fuzz {

// Whether the 12-byte header names a version and lengths that describe a body inside the file.
inline bool HeaderIsSound(std::span<const uint8_t> file) {
  if (file.size() < CCorvaneModelFile::kHeaderSize) return false;
  platform::ByteReader in(file);
  const uint16_t magic = in.U16();
  const uint32_t total = in.U32();
  const uint16_t version = in.U16();
  const uint32_t bodyPlusSix = in.U32();
  const bool known = version == CCorvaneModelFile::kVersionPlain || version == CCorvaneModelFile::kVersionPlainDetail ||
                     version == CCorvaneModelFile::kVersionPacked;
  return magic == CCorvaneModelFile::kMagic && known && total >= CCorvaneModelFile::kHeaderSize &&
         total <= file.size() && bodyPlusSix == total - 6;
}

inline void ReadAndWriteBack(CCorvaneCore& core, std::span<const uint8_t> file) {
  CCorvaneModel model(&core, 0);
  if (CCorvaneModelFile::Read(model, file) != 0) return;
  if (!HeaderIsSound(file)) std::abort();
  std::vector<uint8_t> written;
  const int r = CCorvaneModelFile::Write(model, model.fileVersion, written);
  if (r == CCorvaneModelFile::kNotStorable) return;
  CCorvaneModel again(&core, 0);
  if (r != 0 || CCorvaneModelFile::Read(again, written) != 0) std::abort();
}

}  // namespace model_file_fuzz

inline void FuzzModelFile(const uint8_t* data, size_t size, bool packed) {
  static CCorvaneCore core;
  model_file_fuzz::ReadAndWriteBack(core, {data, size});
  if (size < CCorvaneModelFile::kHeaderSize) return;
  std::vector<uint8_t> file(data, data + size);
  const uint16_t version = packed               ? CCorvaneModelFile::kVersionPacked
                           : (data[6] & 1) != 0 ? CCorvaneModelFile::kVersionPlainDetail
                                                : CCorvaneModelFile::kVersionPlain;
  file[0] = static_cast<uint8_t>(CCorvaneModelFile::kMagic);
  file[1] = static_cast<uint8_t>(CCorvaneModelFile::kMagic >> 8);
  file[6] = static_cast<uint8_t>(version);
  file[7] = static_cast<uint8_t>(version >> 8);
  platform::ByteWriter header(file);
  header.PatchU32(2, static_cast<uint32_t>(size));
  header.PatchU32(8, static_cast<uint32_t>(size - 6));
  model_file_fuzz::ReadAndWriteBack(core, file);
}
