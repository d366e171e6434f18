// CSoundObjSound: the chain of a plain sound and its network open and play messages.
#include "sound/CSoundObjSound.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "framework/nod/CNodClassRecord.h"
#include "framework/services/NetObjectLink.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "sound/ProcessorFactory.h"
#include "sound/detail/SoundPaths.h"

// Gives the plain sound its chain and carries its file name and open mode to other players. The
// sender announces the object with an engine message, then sends the open payload, which the
// receiver checks before it runs Open and Load. Both ends must agree on the payload layout, so
// writer and reader change together.
DEFINE_CLASS_RECORD(CSoundObjSound, CSoundObj)

namespace {

constexpr size_t kOpenHeaderBytes = 4;  // int16 kind, int16 open mode

}  // namespace

CSoundObjSound::CSoundObjSound() : CSoundObj(kPlain) {}

int CSoundObjSound::BuildChain(const std::string& path, int mode) {
  return BuildChainWith(path, mode, sound::kOutputPlain, true);
}

std::vector<uint8_t> CSoundObjSound::OpenMessagePayload() const {
  std::vector<uint8_t> payload;
  platform::ByteWriter w(payload);
  w.U16(static_cast<uint16_t>(GetKind()));
  w.U16(static_cast<uint16_t>(GetOpenMode()));
  // The size so far is 4 plus the name's length. A 5-letter name gives 9, one zero and 10 in all;
  // a 6-letter name gives 10, two zeros and 12.
  w.Bytes(std::span(reinterpret_cast<const uint8_t*>(GetFileName().data()), GetFileName().size()));
  // The name's NUL, then a pad byte when the size is odd.
  w.Zeros(payload.size() % 2 != 0 ? 1 : 2);
  return payload;
}

int CSoundObjSound::SendNetMessage(uint32_t toPlayer, int messageType, std::intptr_t argument) {
  framework::NetObjectLink* link = framework::GetNetObjectLink();
  switch (messageType) {
    case 0:
      // The create message goes first, since the open message is addressed to an object the
      // receiver must already have.
      if (link != nullptr) link->SendEngineMessage(this, toPlayer, kMessageCreate, {});
      return SendNetMessage(toPlayer, 1, argument);
    case 1: return link != nullptr ? link->SendObjectMessage(this, toPlayer, kMessageOpen, OpenMessagePayload()) : 0;
    case 5: return link != nullptr ? link->SendObjectMessage(this, toPlayer, kMessagePlay, {}) : 0;
    default: return CNod::SendNetMessage(toPlayer, messageType, argument);
  }
}

int CSoundObjSound::OnNetMessage(uint32_t fromPlayer, CNetPacket* packet) {
  framework::NetObjectLink* link = framework::GetNetObjectLink();
  framework::NetObjectMessage message;
  if (link == nullptr || !link->ReadObjectMessage(packet, &message)) return CNod::OnNetMessage(fromPlayer, packet);
  if (message.type != kMessageOpen && message.type != kMessagePlay) return CNod::OnNetMessage(fromPlayer, packet);
  if (!link->MayUpdate(fromPlayer, this)) return 0;
  if (message.type == kMessagePlay) {
    Play(false, true);
    return 0;
  }
  const auto payload = message.payload;
  // A payload of 4 bytes or fewer has no room for a name or its NUL.
  if (payload.size() <= kOpenHeaderBytes) return 0;
  // Bytes 2 and 3 hold the mode; the kind in bytes 0 and 1 is not read, as this object's kind is
  // fixed by its constructor.
  const int mode = platform::ByteReader(payload.subspan(2, 2)).S16();
  const auto text = payload.subspan(kOpenHeaderBytes);
  const auto nul = std::find(text.begin(), text.end(), uint8_t{0});
  if (nul == text.end()) return 0;
  const std::string name(text.begin(), nul);
  if (!sound::detail::IsSafeSoundPath(name)) return 0;
  // On an object already built, Open keeps the first chain and returns 0, so a later open message
  // does not switch files.
  if (Open(name, mode) == 0) Load();
  return 0;
}
