// The installed network link of game objects.
#include "framework/services/NetObjectLink.h"

namespace framework {

namespace {

NetObjectLink* g_link = nullptr;

}  // namespace

void InstallNetObjectLink(NetObjectLink* link) { g_link = link; }

NetObjectLink* GetNetObjectLink() { return g_link; }

}  // namespace framework
