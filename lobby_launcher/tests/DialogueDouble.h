// DialogueDouble: the lobby platform's dialogue object, served by the test on the bus under its
// class id: it records the sources registered and the frames sent, and answers S_OK.
#pragma once

#include <mutex>

#include "lobby_launcher/HarbrixIds.h"
#include "platform/com/BusConnection.h"
#include "platform/com/BusNames.h"
#include "platform/com/InprocServer.h"
#include "platform/com/LocalServer.h"
#include "platform/registry/RegistryStore.h"

namespace harbrix_test {

// Puts a bus object in the place of the real dialogue object. The constructor opens its own
// session connection, offers Register and Send under the name derived from kProgId, and writes the
// class's ProgID entry so that a lookup by class id leads here. Calls arrive on a background
// thread while the test reads on its own, so m_mutex guards both lists and the getters return
// copies. A test should check Serving() before it relies on the double.
class DialogueDouble {
 public:
  static constexpr const char* kProgId = "Test.Dialogue.1";

  struct Sent {
    std::string source;
    std::string destination;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> frame;
  };

  DialogueDouble() : m_bus(platform::com::BusConnection::OpenSession(platform::com::BusNameOf(kProgId))) {
    // Without a bus m_server stays null, which is what Serving() reports.
    if (!m_bus) return;
    m_server = std::make_unique<platform::com::LocalServer>(*m_bus, kProgId, [this](platform::com::BusObject& object) {
      AddMethods(object);
      return std::make_unique<platform::com::LocalServer::Instance>();
    });
    platform::registry::RegistryStore store;
    const std::string key = platform::com::ClassKey(harbrix::kDialogueClassId) + "\\ProgID";
    (void)store.CreateKey(platform::com::kClassesRoot, key);
    (void)store.SetValue(platform::com::kClassesRoot, key, "", platform::registry::Value::String(kProgId));
    // Serving starts last, once the server and the registry entry are in place.
    m_bus->ServeInBackground();
  }
  ~DialogueDouble() {
    // The class entry goes first, so that no new lookup leads to an object being taken down.
    platform::registry::RegistryStore store;
    (void)store.DeleteTree(platform::com::kClassesRoot, platform::com::ClassKey(harbrix::kDialogueClassId));
    // The background thread must stop before the server it calls into is destroyed.
    if (m_bus) m_bus->StopServing();
    m_server.reset();
  }

  bool Serving() const { return m_server != nullptr; }
  std::vector<std::string> Sources() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sources;
  }
  std::vector<Sent> Sends() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sends;
  }

 private:
  void AddMethods(platform::com::BusObject& object) {
    using platform::com::BusValues;
    object.AddMethod(harbrix::kDialogueInterface, "Register", "s", "i", [this](const BusValues& arguments) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_sources.push_back(std::get<std::string>(arguments[0]));
      return BusValues{platform::com::kOk};
    });
    // The signature reads two strings, an unsigned length, a byte array and three integers; the
    // last three are not recorded. The length is kept beside the bytes so that a test can compare
    // them.
    object.AddMethod(harbrix::kDialogueInterface, "Send", "ssuayiii", "i", [this](const BusValues& arguments) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_sends.push_back({std::get<std::string>(arguments[0]), std::get<std::string>(arguments[1]),
                         std::get<std::uint32_t>(arguments[2]), std::get<platform::com::BusBytes>(arguments[3])});
      return BusValues{platform::com::kOk};
    });
  }

  std::unique_ptr<platform::com::BusConnection> m_bus;
  std::unique_ptr<platform::com::LocalServer> m_server;
  std::mutex m_mutex;
  std::vector<std::string> m_sources;
  std::vector<Sent> m_sends;
};

}  // namespace harbrix_test
