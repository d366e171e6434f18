// CTexture: the member list and the object-file root of device textures.
#include "engine3d/textures/CTexture.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"

// Keeps the nodes that use a texture in one list, walked through a single stored cursor.
// GetFirstMember puts the cursor on the head and GetNextMember hands out the node there and steps
// on, so two walks of the same texture cannot overlap.
DEFINE_CLASS_RECORD(CTexture, CTexRAM)

namespace {

constexpr char kRootTag[] = "TXTU";

}  // namespace

CTexture::CTexture() { m_members.SetRefCounted(0); }

CTexture::~CTexture() { Clear(); }

std::uint32_t CTexture::WriteFile() {
  return framework::detail::WriteRootChunk(*this, kRootTag) == 0 ? 0 : framework::kErrChunkWrite;
}

void CTexture::Clear() {
  m_members.RemoveAll();
  m_cursor = kNoPosition;
}

void CTexture::AddMember(CNod* member) { m_members.AddTail(member); }

void CTexture::RemoveMember(CNod* member) {
  const NodPosition at = m_members.Find(member);
  if (at == kNoPosition) return;
  // The step comes before RemoveAt because the cursor needs the entry still in the list to find
  // its successor.
  if (at == m_cursor) m_members.GetNext(m_cursor);
  m_members.RemoveAt(at);
}

CNod* CTexture::GetFirstMember() {
  m_cursor = m_members.GetHeadPosition();
  return GetNextMember();
}

CNod* CTexture::GetNextMember() { return m_cursor == kNoPosition ? nullptr : m_members.GetNext(m_cursor); }
