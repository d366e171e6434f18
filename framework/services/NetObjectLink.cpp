// The installed network link of game objects.
#include "framework/services/NetObjectLink.h"

#include <algorithm>

#include "framework/nod/CNod.h"

namespace framework {

namespace {

NetObjectLink* g_link = nullptr;

}  // namespace

void InstallNetObjectLink(NetObjectLink* link) { g_link = link; }

NetObjectLink* GetNetObjectLink() { return g_link; }

void DropObjectsOffTable(const NetObjectLink& link, std::vector<NodRef<CNod>>& held) {
  std::erase_if(held, [&link](const NodRef<CNod>& object) {
    // A reference stays only while the link returns this same object under the id masked out of
    // its net word. Entries must not be null, since each one is dereferenced.
    return link.GetNetObject(*object->GetNetWord() & CNod::kNetIdMask) != object.Get();
  });
}

}  // namespace framework
