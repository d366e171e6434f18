// CBhvSenderMsg: sending, receiver resolution and the sender's chunks.
#include "framework/objects/CBhvSenderMsg.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/SceneLinks.h"

// Sends one message id to a set of receivers each time Process runs, or once per arming in
// once-only mode. Start, Reset and an activation message received while inactive clear the sent
// byte, which arms it again. Start also prepares the receivers, either by resolving stored ids or
// by collecting the game objects of one category. Objects that leave the scene are dropped from
// the list through HandleMessage.
DEFINE_CLASS_RECORD(CBhvSenderMsg, CBhv)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kDefaultName[] = "BhvSenderMsg";
constexpr char kRootTag[] = "BHVS";
constexpr char kSectionTag[] = "SBHS";
constexpr char kSettingsTag[] = "SBSD";
constexpr char kReceiversTag[] = "SBRE";
constexpr std::uint16_t kVersion = 1;
// Written with each receivers chunk and used by ReadReceivers to pick the layout, so a change of
// layout needs a new number and a branch there.
constexpr std::uint16_t kReceiversVersion = 3;
// Blocks of "SBRE": an id list, or the category filter.
constexpr std::uint16_t kIdBlock = 0;
constexpr std::uint16_t kFilterBlock = 1;
constexpr std::uint16_t kNoFilterV2 = 0xFFFF;
constexpr std::int32_t kNoFilter = -1;

}  // namespace

CBhvSenderMsg::CBhvSenderMsg() {
  SetName(kDefaultName);
  SetAnyHost(true);
}

int CBhvSenderMsg::Process() {
  if ((m_sent != 0 && m_onceOnly != 0) || m_messageId == EMSG_NONE) {
    return 1;
  }
  const auto host = reinterpret_cast<std::intptr_t>(GetHost());
  const auto self = reinterpret_cast<std::intptr_t>(this);
  // Count and entry are fetched again on each pass, so no receiver pointer is kept across a
  // SendMsg call. The class check has to come before the cast to CMsg.
  for (int i = 0; i < m_receivers.GetObjectCount(); ++i) {
    if (CObjGDB* receiver = m_receivers.Get(i);
        receiver != nullptr && receiver->IsKindOf(CMsg::ClassRecord()->classId) != 0) {
      SendMsg(static_cast<CMsg*>(receiver), m_messageId, host, self);
    }
  }
  // Set even when no receiver was found, so a once-only sender with an empty list is also spent
  // until it is armed again.
  m_sent = 1;
  return 1;
}

bool CBhvSenderMsg::Start() {
  if (!CBhv::Start()) {
    return false;
  }
  m_sent = 0;
  if (m_receiverFilter == kNoFilter) {
    m_receivers.Resolve();
    return true;
  }
  // Emptied first, so a second start does not add the same objects on top of those from the first.
  m_receivers.Clear();
  for (int i = 0; i < CObjQRN::GetCount(); ++i) {
    CObjQRN* object = CObjQRN::GetByIndex(i);
    if (object != nullptr && object->GetCategory() == m_receiverFilter) {
      AddReceiver(object);
    }
  }
  return true;
}

bool CBhvSenderMsg::Reset() {
  if (!CBhv::Reset()) {
    return false;
  }
  m_sent = 0;
  // Works from the ids already held and does not scan by category again. With a filter, objects
  // registered after the last Start are picked up only by the next Start.
  m_receivers.Resolve();
  return true;
}

int CBhvSenderMsg::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) {
    return 1;
  }
  // CBhv's copy returns 0 for null as well, so null must be tested here. A source of another
  // behaviour class passes on only the CBhv fields.
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    const auto* sender = static_cast<const CBhvSenderMsg*>(other);
    m_onceOnly = sender->m_onceOnly;
    m_messageId = sender->m_messageId;
    m_receivers.SetIds(sender->m_receivers.GetIds());
  }
  return 0;
}

int CBhvSenderMsg::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  auto* node = reinterpret_cast<CNod*>(a1);
  // Has to run before CBhv's handler, which asks the host to activate this behaviour and could
  // change what IsActive returns.
  if (id == EMSG_BHV_ACTIVATE && !IsActive()) {
    m_sent = 0;
  } else if (id == EMSG_GROUP_LEAVE && node != nullptr) {
    if (node->IsKindOf(CMsg::ClassRecord()->classId) != 0) {
      RemoveReceiver(static_cast<CMsg*>(node));
    }
    // A leaving frame is not itself the receiver to drop; the object attached to it is.
    if (framework::FrameLink* frame = framework::AsFrame(node)) {
      if (CObjQRN* attached = frame->GetAttachedObject()) {
        RemoveReceiver(attached);
      }
    }
  }
  return CBhv::HandleMessage(id, a1, a2);
}

std::uint32_t CBhvSenderMsg::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvSenderMsg::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvSenderMsg::ReadChunk() {
  if (CBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  CChunkStream& stream = *GetStream();
  const std::uint32_t result =
      framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
        if (child.HasTag(kSettingsTag)) {
          stream.ReadU8(m_onceOnly);
          stream.ReadU32(m_messageId);
        } else if (child.HasTag(kReceiversTag)) {
          return ReadReceivers(stream, child);
        }
        return 0;
      });
  // A wrong tag is passed on as it is, while other failures, such as one from ReadReceivers,
  // become kErrChunkRead.
  return result == framework::kErrWrongTag || result == 0 ? result : framework::kErrChunkRead;
}

std::uint32_t CBhvSenderMsg::ReadReceivers(CChunkStream& stream, const ChunkHeader& chunk) {
  // Both modes are cleared before reading, so a failed read or an unknown block type leaves no
  // earlier receivers or filter behind.
  m_receiverFilter = kNoFilter;
  m_receivers.Clear();
  std::uint16_t block = kIdBlock;
  // Version 1 has no block word and holds an id list directly, which is why block starts as
  // kIdBlock.
  if (chunk.version >= 2 && !stream.ReadU16(block)) {
    return framework::kErrChunkRead;
  }
  if (block == kIdBlock) {
    return m_receivers.ReadIds(stream, chunk) ? 0 : framework::kErrChunkRead;
  }
  if (block != kFilterBlock) {
    return 0;
  }
  if (chunk.version == 2) {
    std::uint16_t filter = 0;
    if (!stream.ReadU16(filter)) {
      return framework::kErrChunkRead;
    }
    // Version 2 stores the filter in 16 bits, so its "none" value 0xFFFF must be turned into -1;
    // otherwise it would select category 65535. A stored 5 stays 5. Later versions read a signed
    // 32-bit value, where -1 needs no conversion.
    m_receiverFilter = filter == kNoFilterV2 ? kNoFilter : filter;
    return 0;
  }
  return stream.ReadI32(m_receiverFilter) ? 0 : framework::kErrChunkRead;
}

std::uint32_t CBhvSenderMsg::WriteChunk() {
  if (CBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    const std::uint32_t settings = framework::detail::WriteSection(stream, kSettingsTag, kVersion, [&] {
      stream.WriteU8(m_onceOnly);
      return stream.WriteU32(m_messageId) ? 0u : framework::kErrChunkWrite;
    });
    // The receivers chunk is written only after the settings chunk succeeded; otherwise the
    // settings error is returned.
    return settings != 0 ? settings : framework::detail::WriteSection(stream, kReceiversTag, kReceiversVersion, [&] {
      return WriteReceivers(stream);
    });
  });
}

std::uint32_t CBhvSenderMsg::WriteReceivers(CChunkStream& stream) {
  if (m_receiverFilter == kNoFilter) {
    stream.WriteU16(kIdBlock);
    if (!m_receivers.WriteIds(stream)) {
      return framework::kErrChunkWrite;
    }
  }
  stream.WriteU16(kFilterBlock);
  return stream.WriteI32(m_receiverFilter) ? 0u : framework::kErrChunkWrite;
}

int CBhvSenderMsg::AddReceiver(CMsg* receiver) { return m_receivers.Add(receiver); }

void CBhvSenderMsg::RemoveReceiver(CMsg* receiver) { m_receivers.Remove(receiver); }
