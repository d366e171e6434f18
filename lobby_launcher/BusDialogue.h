// BusDialogue: the lobby platform's dialogue object reached on the session bus, created by its
// class id; its events arrive as its signals.
#pragma once

#include <memory>

#include "lobby_launcher/Dialogue.h"
#include "platform/com/BusProxy.h"
#include "platform/registry/RegistryStore.h"

namespace platform::com {
class BusConnection;
}

namespace harbrix {

class BusDialogue final : public Dialogue {
 public:
  // Creates the object through its local server; null when it is not registered or cannot be
  // reached. The connection must outlive it.
  static std::unique_ptr<Dialogue> Create(platform::com::BusConnection& connection,
                                          const platform::registry::RegistryStore& store, DialogueEvents& events);
  ~BusDialogue() override;

  platform::com::Result RegisterSource(const std::string& source) override;
  platform::com::Result Send(const std::string& source, const std::string& destination,
                             std::span<const std::uint8_t> frame) override;

 private:
  BusDialogue(platform::com::BusConnection& connection, std::unique_ptr<platform::com::BusProxy> object);

  platform::com::BusConnection& m_connection;
  std::unique_ptr<platform::com::BusProxy> m_object;
};

}  // namespace harbrix
