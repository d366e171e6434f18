// BusConnection: one connection of this process to the user's session bus, driven from our own
// poll loop or served on a background thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdbus {
class IConnection;
}

namespace platform::com {

// Always the session bus, named explicitly (the library's default connection would take the
// system bus when running as root). Not shared between threads, except that a connection served
// in the background runs its handlers on that thread.
class BusConnection {
 public:
  // What a poll loop waits on for this connection.
  struct PollEntry {
    int fd = -1;
    short events = 0;
    int timeoutMs = -1;  // -1: no time limit
  };

  // Connects; with `name`, also takes that well-known bus name. nullopt (and a log line) when
  // there is no session bus or the name is taken.
  static std::unique_ptr<BusConnection> OpenSession(const std::optional<std::string>& name = std::nullopt);
  ~BusConnection();
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  // This connection's unique name (":1.42").
  std::string UniqueName() const;
  [[nodiscard]] PollEntry Poll() const;
  // Handles everything that waits (calls, replies, signals); false when the connection broke.
  [[nodiscard]] bool ProcessPending();
  // Runs ProcessPending on a thread of the library's until StopServing or the connection goes.
  void ServeInBackground();
  // Ends that thread, waiting for its running handler; objects served on it may then go.
  void StopServing();
  // Calls `vanished` with a bus name once its owner leaves the bus (a unique name: the client
  // has disconnected). Watches hold until the connection goes.
  void WatchNameVanished(const std::string& name, std::function<void(const std::string&)> vanished);

  sdbus::IConnection& Native() { return *m_connection; }

 private:
  explicit BusConnection(std::unique_ptr<sdbus::IConnection> connection);
  std::unique_ptr<sdbus::IConnection> m_connection;
  bool m_background = false;
};

}  // namespace platform::com
