// The section of keys and tracks: fields and scale sub-chunks.
#include "motion/detail/AnimationChunks.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/ChunkSteps.h"

namespace motion::detail {

namespace {

// Reads and writes the section shared by animation objects: a sub-chunk of fields, whose content
// the caller supplies as a function, and one with the scale. The base object's chunks come before
// the section in both directions. Reading also initialises the object, so that its internals exist
// before the fields arrive.
constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kVectorWords = 3;

}  // namespace

std::uint32_t ReadAnimationSection(CObjQRN& object, const AnimationSection& tags,
                                   const std::function<bool(framework::CChunkStream&)>& readFields) {
  // The qualified call bypasses virtual dispatch; a plain ReadChunk would re-enter the override
  // that called this function.
  if (object.CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Virtual, so a path makes its key lists here, and its nodes if a manager exists.
  object.OnInit(object.GetName().c_str(), nullptr);
  framework::CChunkStream* stream = object.GetStream();
  if (stream == nullptr) {
    return framework::kErrChunkRead;
  }
  return framework::detail::ReadSection(*stream, tags.section, [&](framework::ChunkHeader& child) {
    if (child.HasTag(tags.fields)) {
      // The size is checked before reading, so a short chunk fails without touching the object.
      return framework::detail::FitsInChunk(*stream, child, tags.fieldWords) && readFields(*stream)
                 ? 0u
                 : framework::kErrChunkRead;
    }
    if (child.HasTag(tags.scale)) {
      framework::CVect3 scale;
      if (!framework::detail::FitsInChunk(*stream, child, kVectorWords) || !stream->ReadVect3(&scale)) {
        return framework::kErrChunkRead;
      }
      object.SetScale(scale);
    }
    // Children with other tags are accepted and ignored.
    return 0u;
  });
}

std::uint32_t WriteAnimationSection(CObjQRN& object, const AnimationSection& tags,
                                    const std::function<bool(framework::CChunkStream&)>& writeFields) {
  framework::CChunkStream* stream = object.GetStream();
  if (object.CObjBhv::WriteChunk() != 0 || stream == nullptr) {
    return framework::kErrChunkWrite;
  }
  const auto subChunk = [stream](const char* tag, const std::function<bool()>& write) {
    return framework::detail::WriteSection(*stream, tag, kVersion,
                                           [&] { return write() ? 0u : framework::kErrChunkWrite; });
  };
  const std::uint32_t result = framework::detail::WriteSection(*stream, tags.section, kVersion, [&] {
    std::uint32_t written = subChunk(tags.fields, [&] { return writeFields(*stream); });
    // The scale is written only after the fields succeeded, so the first error ends the section.
    if (written == 0) {
      written = subChunk(tags.scale, [&] {
        framework::CVect3 scale;
        object.GetScale(&scale);
        return stream->WriteVect3(scale);
      });
    }
    return written;
  });
  // Whatever code the section reports, callers see a single write error.
  return result == 0 ? 0 : framework::kErrChunkWrite;
}

}  // namespace motion::detail
