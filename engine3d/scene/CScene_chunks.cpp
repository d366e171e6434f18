// CScene: the composite file: "SCEN" root, the texture list "TXTU" and the top-level frames
// "RCHI".
#include <vector>

#include "engine3d/Engine3dLinks.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Reads and writes the scene's composite file as two lists, textures first and frames second. Both
// readers start with ReadListHeader, which yields the count that drives their loops, and both
// writers gather their items before opening the section, so that the count is known and checked.
// The lists share one stream and must be used up in file order. Frames that are read go under a
// new container frame below the root, or under the root itself if none can be made.
constexpr char kRootTag[] = "SCEN";
constexpr char kTexturesTag[] = "TXTU";
constexpr char kChildrenTag[] = "RCHI";
constexpr char kContainerName[] = "Contener";
constexpr std::uint16_t kVersion = 1;

// Reads a list chunk's header, version and u16 count: 0, 0x10010013 for another tag, 0x10010012
// when the stream fails.
std::uint32_t ReadListHeader(CChunkStream& stream, const char* tag, std::uint16_t& count) {
  ChunkHeader header;
  // The count is read before the tag is compared, so a stream that ends early reports a read error
  // even when the tag is wrong too.
  if (!framework::detail::ReadHeaderAndVersion(stream, header) || !stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  return header.HasTag(tag) ? 0 : framework::kErrWrongTag;
}

std::vector<CTexRAM*> ListedTextures() {
  std::vector<CTexRAM*> textures;
  CNodList& list = GlobalTextureList();
  // GetNext moves pos on, hence no step in the loop header. Entries that are not a CTexRAM are
  // left out of both the count and the list.
  for (NodPosition pos = list.GetHeadPosition(); pos != kNoPosition;) {
    if (auto* texture = dynamic_cast<CTexRAM*>(list.GetNext(pos))) {
      textures.push_back(texture);
    }
  }
  return textures;
}

}  // namespace

std::uint32_t CScene::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

// Whatever code the lists return, including the one for a wrong tag, the caller gets
// kErrChunkRead.
std::uint32_t CScene::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0 || ReadTextures() != 0) {
    return framework::kErrChunkRead;
  }
  const std::uint32_t children = ReadChildren();
  return children == 0 ? 0 : framework::kErrChunkRead;
}

std::uint32_t CScene::WriteChunk() {
  // The order of the calls is the order in the file and must match ReadChunk; the first failure
  // skips the rest.
  const bool written = CObjBhv::WriteChunk() == 0 && WriteTextures() == 0 && WriteChildren() == 0;
  return written ? 0 : framework::kErrChunkWrite;
}

std::uint32_t CScene::ReadTextures() {
  CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  const std::uint32_t header = ReadListHeader(stream, kTexturesTag, count);
  if (header != 0) {
    return header;
  }
  framework::DataFileLink* files = framework::GetDataFiles();
  for (std::uint16_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    if (!stream.ReadI32(id)) {
      return framework::kErrChunkRead;
    }
    // Without an archive manager the ids are still read, which brings the stream to the frame list
    // that follows.
    if (files != nullptr) {
      files->LoadTextureById(id);
    }
  }
  return 0;
}

std::uint32_t CScene::WriteTextures() {
  // Taken once, so the count and the ids written come from the same list.
  const std::vector<CTexRAM*> textures = ListedTextures();
  if (textures.size() > kMaxListed) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kTexturesTag, kVersion, [&]() -> std::uint32_t {
    stream.WriteU16(static_cast<std::uint16_t>(textures.size()));
    for (CTexRAM* texture : textures) {
      // The id must exist before it is written, since ReadTextures finds the texture by it.
      if (texture->GetId() == 0) {
        texture->SetId(NewId());
      }
      if (!stream.WriteI32(texture->GetId()) || texture->Save() != 0) {
        return framework::kErrChunkWrite;
      }
    }
    return 0;
  });
}

std::uint32_t CScene::ReadChildren() {
  CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  const std::uint32_t header = ReadListHeader(stream, kChildrenTag, count);
  // An empty list creates no container, and this test also keeps the division by count below from
  // dividing by zero. Without a root the frames stay unread and the result is 0.
  if (header != 0 || count == 0 || !m_root) {
    return header;
  }
  CRepere* receiver = m_root.Get();
  CNod* made = nullptr;
  framework::CreateObjectById(CRepere::ClassRecord()->classId, &made);
  NodRef<CNod> container = NodRef<CNod>::TakeOver(made);
  if (CRepere* frame = CRepere::FromNode(container.Get())) {
    frame->Init(kContainerName, m_root.Get());
    // Retain adds a reference for the scene; the factory's own is released when container goes out
    // of scope.
    m_container = NodRef<CRepere>::Retain(frame);
    receiver = frame;
  }
  engine3d::LoadingProgressLink* progress = engine3d::GetLoadingProgress();
  // Equal share per frame: from 50 to a target of 80 with 6 frames, each adds 5.
  const float step =
      progress != nullptr ? (progress->GetProgressTarget() - progress->GetProgressStart()) / count : 0.0f;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!ReadChild(*receiver)) {
      return framework::kErrChunkRead;
    }
    if (progress != nullptr) {
      progress->SetProgress(progress->GetProgress() + step, 0.0f);
    }
  }
  return 0;
}

// Stricter than the method of the same name in CRepere: a frame that fails to read gives false,
// which ends the whole list.
bool CScene::ReadChild(CRepere& receiver) {
  CNod* made = nullptr;
  framework::CreateObjectById(CRepere::ClassRecord()->classId, &made);
  NodRef<CNod> node = NodRef<CNod>::TakeOver(made);
  CRepere* child = CRepere::FromNode(node.Get());
  if (child == nullptr) {
    return false;
  }
  child->SetParentFrame(&receiver);
  if (child->ReadChunkFrom(GetStream()) != 0) {
    // The frame was not added to the receiver and is released on return, so the link set above is
    // undone.
    child->SetParentFrame(nullptr);
    return false;
  }
  receiver.AddChildFrame(child);
  return true;
}

std::uint32_t CScene::WriteChildren() {
  std::vector<CRepere*> children;
  if (m_root) {
    // The root keeps the position of this walk itself, as GetNextChildFrame takes no argument.
    // Collecting the frames first finishes the walk before any of them is written.
    for (CRepere* child = m_root->GetFirstChildFrame(); child != nullptr; child = m_root->GetNextChildFrame()) {
      if (!child->IsNoSave()) {
        children.push_back(child);
      }
    }
  }
  // Checked before the cast to u16, where 65536 would become 0.
  if (children.size() > kMaxListed) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kChildrenTag, kVersion, [&]() -> std::uint32_t {
    stream.WriteU16(static_cast<std::uint16_t>(children.size()));
    for (CRepere* child : children) {
      if (child->WriteChunkTo(&stream) != 0) {
        return framework::kErrChunkWrite;
      }
    }
    return 0;
  });
}
