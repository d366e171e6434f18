// AnimationChunks: the class-level chunk of keys and tracks: their own section after the behaviour owner's
// chunks, holding one sub-chunk of fields and one of the object's scale.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/io/CChunkStream.h"

class CObjQRN;

namespace motion::detail {

// The category of key and track files: the folder "atom/Animation/".
inline constexpr int kAnimationCategory = 10;

// The tags of a class's section and of its two sub-chunks; fieldWords is the size of the fields
// in 32-bit words, which a fields sub-chunk must hold.
struct AnimationSection {
  const char* section;
  const char* fields;
  std::uint32_t fieldWords;
  const char* scale;
};

// The behaviour owner's chunks (any failure: kErrChunkRead (0x10010012)), then OnInit(name, no frame), then the
// section (another tag: kErrWrongTag (0x10010013)): readFields on the fields sub-chunk, SetScale with the three
// floats of the scale sub-chunk, other sub-chunks skipped. A sub-chunk too short for its values,
// a false readFields or a stream error gives kErrChunkRead (0x10010012).
std::uint32_t ReadAnimationSection(CObjQRN& object, const AnimationSection& tags,
                                   const std::function<bool(framework::CChunkStream&)>& readFields);
// The behaviour owner's chunks, then the section (version 1) with the fields sub-chunk written
// by writeFields and the scale sub-chunk (GetScale). Failures give kErrChunkWrite (0x10010011).
std::uint32_t WriteAnimationSection(CObjQRN& object, const AnimationSection& tags,
                                    const std::function<bool(framework::CChunkStream&)>& writeFields);

}  // namespace motion::detail
