// BusConnection over sdbus-c++.
#include "platform/com/BusConnection.h"

#include <sdbus-c++/sdbus-c++.h>

#include "platform/log/Log.h"

namespace platform::com {

namespace {

// Wraps one sdbus-c++ session connection that is driven either by the caller, through Poll and
// ProcessPending, or by the library's event loop thread. Errors while connecting or processing are
// caught here, logged and turned into null or false.
constexpr const char* kBusName = "org.freedesktop.DBus";

}  // namespace

BusConnection::BusConnection(std::unique_ptr<sdbus::IConnection> connection) : m_connection(std::move(connection)) {}

BusConnection::~BusConnection() { StopServing(); }

std::unique_ptr<BusConnection> BusConnection::OpenSession(const std::optional<std::string>& name) {
  try {
    std::unique_ptr<sdbus::IConnection> connection =
        name ? sdbus::createSessionBusConnection(*name) : sdbus::createSessionBusConnection();
    return std::unique_ptr<BusConnection>(new BusConnection(std::move(connection)));
  } catch (const sdbus::Error& error) {
    Log("bus", "no session bus connection%s%s: %s", name ? " for " : "", name ? name->c_str() : "",
        error.getMessage().c_str());
    return nullptr;
  }
}

std::string BusConnection::UniqueName() const { return m_connection->getUniqueName(); }

BusConnection::PollEntry BusConnection::Poll() const {
  const sdbus::IConnection::PollData data = m_connection->getEventLoopPollData();
  return {data.fd, data.events, data.getPollTimeout()};
}

bool BusConnection::ProcessPending() {
  try {
    // Each call handles at most one message. Several may already sit in the library's queue, where
    // the descriptor no longer signals them, so the loop runs until nothing is left.
    while (m_connection->processPendingRequest()) {
    }
    return true;
  } catch (const sdbus::Error& error) {
    Log("bus", "the bus connection broke: %s", error.getMessage().c_str());
    return false;
  }
}

void BusConnection::ServeInBackground() {
  m_connection->enterEventLoopAsync();
  m_background = true;
}

void BusConnection::StopServing() {
  // The flag makes a second call harmless, as when the destructor follows an explicit StopServing.
  if (m_background) m_connection->leaveEventLoop();
  m_background = false;
}

void BusConnection::WatchNameVanished(const std::string& name, std::function<void(const std::string&)> vanished) {
  // NameOwnerChanged carries the name, its old owner and its new owner. The rule picks this name
  // by arg0 and, by arg2, only changes that leave it without an owner, so a handover does not
  // match.
  const std::string match = std::string("type='signal',sender='") + kBusName + "',interface='" + kBusName +
                            "',member='NameOwnerChanged',arg0='" + name + "',arg2=''";
  m_connection->addMatch(
      match,
      [vanished = std::move(vanished)](sdbus::Message& message) {
        std::string owned;
        // Only the first argument, the name, is read.
        message >> owned;
        vanished(owned);
      },
      sdbus::floating_slot);
}

}  // namespace platform::com
