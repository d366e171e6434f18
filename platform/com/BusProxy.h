// BusProxy: this process's handle on an object another program serves on the session bus: calls
// of its methods and the signals it sends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/BusValue.h"

namespace sdbus {
class IProxy;
}

namespace platform::com {

class BusConnection;

// Calls wait for their reply (the bus starts the serving program when it is not running and a
// service file names it). Signal handlers run when the connection is processed.
// The connection must outlive the proxy.
class BusProxy {
 public:
  using SignalHandler = std::function<void(const BusValues& values)>;
  // How long a call waits for its reply.
  static constexpr int kCallTimeoutMs = 60000;

  BusProxy(BusConnection& connection, const std::string& destination, const std::string& path);
  ~BusProxy();
  BusProxy(const BusProxy&) = delete;
  BusProxy& operator=(const BusProxy&) = delete;

  // The results, read by `outSignature`; nullopt (and a log line) when the call failed.
  std::optional<BusValues> Call(const std::string& interface, const std::string& method, const std::string& inSignature,
                                const BusValues& arguments, const std::string& outSignature);
  // Handlers are added first, then Finish subscribes to them.
  void OnSignal(const std::string& interface, const std::string& name, const std::string& signature,
                SignalHandler handler);
  void Finish();
  const std::string& Destination() const { return m_destination; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_destination;
  std::string m_path;
  std::unique_ptr<sdbus::IProxy> m_proxy;
};

}  // namespace platform::com
