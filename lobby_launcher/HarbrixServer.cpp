// HarbrixServer: the class's registration on the bus and the poll loop.
#include "lobby_launcher/HarbrixServer.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "lobby_launcher/BusDialogue.h"
#include "lobby_launcher/CDiagTolvex2Cmpt.h"
#include "lobby_launcher/ComponentAdaptor.h"
#include "lobby_launcher/HarbrixIds.h"
#include "platform/com/BusConnection.h"
#include "platform/com/BusNames.h"
#include "platform/com/LocalServer.h"
#include "platform/log/Log.h"
#include "platform/ui/TrayWindowView.h"

namespace harbrix {

// Answers 1 when the session bus cannot be opened under the launcher's name. Once Run has been
// entered the answer is 0, even when a failed wait ended it.
int HarbrixServer::Serve() {
  std::unique_ptr<platform::com::BusConnection> bus =
      platform::com::BusConnection::OpenSession(platform::com::BusNameOf(kProgId));
  if (!bus) return 1;
  // Declared before `served`, so it is destroyed after it: an adaptor that goes down with `served`
  // still finds the list from which its release callback erases the component.
  HarbrixServer server;
  platform::com::BusConnection& connection = *bus;
  platform::com::LocalServer served(connection, std::string(kProgId), [&](platform::com::BusObject& object) {
    platform::registry::RegistryStore store;
    // The store is captured by copy because the local one ends with this call, while the dialogue
    // may be made later. The connection outlives the components and is held by reference.
    auto component = std::make_unique<CDiagTolvex2Cmpt>(server, store, [&connection, store](DialogueEvents& events) {
      return BusDialogue::Create(connection, store, events);
    });
    // The raw pointer is taken before the component is moved into the adaptor. The move changes
    // the owner, not the address, so the pointer holds until the release callback erases it.
    server.m_components.push_back(component.get());
    return std::make_unique<ComponentAdaptor>(object, std::move(component), server, [&server](CDiagTolvex2Cmpt& gone) {
      std::erase(server.m_components, &gone);
    });
  });
  server.Run(connection);
  return 0;
}

void HarbrixServer::Run(platform::com::BusConnection& bus) {
  while (!m_quit) {
    // A requested removal is carried out here, at the top of a pass, when no walk over the
    // components is under way. It reaches only the newest component, and `continue` tests m_quit
    // again before any wait.
    if (m_forceRemove) {
      m_forceRemove = false;
      if (!m_components.empty()) m_components.back()->ForceRemove();
      continue;
    }
    const platform::com::BusConnection::PollEntry busWait = bus.Poll();
    std::vector<pollfd> waits{{busWait.fd, busWait.events, 0}};
    if (const int display = platform::ui::TrayWindowView::EventDescriptor(); display >= 0) {
      waits.push_back({display, POLLIN, 0});
    }
    // While m_waiting is false the lobby descriptors are left out, so only the bus and the display
    // can wake the loop.
    for (const CDiagTolvex2Cmpt* component : m_waiting ? m_components : std::vector<CDiagTolvex2Cmpt*>{}) {
      for (const int fd : component->WaitDescriptors()) waits.push_back({fd, POLLIN, 0});
    }
    // Which descriptor woke the loop is not examined: each pass serves the bus, the window and the
    // slots alike. A signal (EINTR) therefore just causes one extra pass.
    if (::poll(waits.data(), waits.size(), busWait.timeoutMs) < 0 && errno != EINTR) {
      platform::Log("harbrix", "the wait failed: the server ends");
      return;
    }
    if (!bus.ProcessPending()) return;
    platform::ui::TrayWindowView::HandleEvents();
    // A component may go while another's messages are read: walk a copy, checking each is alive.
    const std::vector<CDiagTolvex2Cmpt*> components = m_components;
    for (CDiagTolvex2Cmpt* component : components) {
      // Both tests are made anew for each component, since the one served before may have changed
      // them. A pointer from the copy is only compared until it is found in the live list, never
      // followed.
      if (m_waiting && std::find(m_components.begin(), m_components.end(), component) != m_components.end()) {
        component->OnSlotEvents();
      }
    }
  }
}

}  // namespace harbrix
