// SessionBusClient: a test's own connection to the private session bus it runs on: asking the
// bus whether a name is served, and changing what the bus hands the programs it starts.
#pragma once

#include <memory>
#include <string>

#include "platform/com/BusConnection.h"
#include "platform/com/BusProxy.h"
#include "tests/support/WaitUntil.h"

namespace test_support {

class SessionBusClient {
 public:
  SessionBusClient() : m_bus(platform::com::BusConnection::OpenSession()) {}

  bool Connected() const { return m_bus != nullptr; }
  platform::com::BusConnection& Bus() { return *m_bus; }

  bool NameHasOwner(const std::string& name) {
    platform::com::BusProxy bus(*m_bus, kBusName, kBusPath);
    const auto reply = bus.Call(kBusName, "NameHasOwner", "s", {name}, "b");
    return reply && std::get<bool>(reply->front());
  }
  // Waits (generously) until nobody serves the name.
  bool WaitNameGone(const std::string& name) {
    return WaitUntil([&] { return !NameHasOwner(name); });
  }
  // The variables reach the programs the bus starts from now on.
  bool SetActivationEnvironment(const platform::com::BusDictionary& variables) {
    platform::com::BusProxy bus(*m_bus, kBusName, kBusPath);
    return bus.Call(kBusName, "UpdateActivationEnvironment", "a{ss}", {variables}, "").has_value();
  }

 private:
  static constexpr const char* kBusName = "org.freedesktop.DBus";
  static constexpr const char* kBusPath = "/org/freedesktop/DBus";
  std::unique_ptr<platform::com::BusConnection> m_bus;
};

}  // namespace test_support
