// ModelFileFuzz: shared body of the model file fuzz targets: the input becomes a model file of the version under
// test (header fixed up so mutations reach the body), is read into a fresh model, and a model that
// reads must write out in the same version and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CorvaneByteIO.h"

inline void FuzzModelFile(const uint8_t* data, size_t size, bool packed) {
  static CCorvaneCore core;
  if (size < CCorvaneModelFile::kHeaderSize) {
    CCorvaneModel model(&core, 0);
    if (CCorvaneModelFile::Read(model, {data, size}) == 0) std::abort();
    return;
  }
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

  CCorvaneModel model(&core, 0);
  if (CCorvaneModelFile::Read(model, file) != 0) return;
  std::vector<uint8_t> written;
  const int r = CCorvaneModelFile::Write(model, version, written);
  if (r == CCorvaneModelFile::kNotStorable) return;
  CCorvaneModel again(&core, 0);
  if (r != 0 || CCorvaneModelFile::Read(again, written) != 0) std::abort();
}
