// BusProxy over sdbus-c++ proxies with signatures known only at run time.
#include "platform/com/BusProxy.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

#include "platform/com/BusConnection.h"
#include "platform/com/detail/BusMessages.h"
#include "platform/log/Log.h"

namespace platform::com {

// Calls methods of one remote object and listens to its signals, using signature strings turned
// into types at run time. Call blocks for the reply and reports a caught error as nullopt, while
// OnSignal stores a handler that runs later, once Finish has subscribed.
BusProxy::BusProxy(BusConnection& connection, const std::string& destination, const std::string& path)
    : m_destination(destination), m_path(path), m_proxy(sdbus::createProxy(connection.Native(), destination, path)) {}

BusProxy::~BusProxy() = default;

std::optional<BusValues> BusProxy::Call(const std::string& interface, const std::string& method,
                                        const std::string& inSignature, const BusValues& arguments,
                                        const std::string& outSignature) {
  try {
    sdbus::MethodCall call = m_proxy->createMethodCall(interface, method);
    detail::WriteValues(call, detail::TypesOf(inSignature), arguments);
    // An error reply or a timeout arrives as an sdbus::Error, so both end in the first catch
    // below.
    sdbus::MethodReply reply = m_proxy->callMethod(call, std::chrono::milliseconds(kCallTimeoutMs));
    // Decoding happens inside the try too, so nullopt does not prove that the remote method never
    // ran.
    return detail::ReadValues(reply, detail::TypesOf(outSignature));
  } catch (const sdbus::Error& error) {
    Log("bus", "%s on %s failed: %s", method.c_str(), m_destination.c_str(), error.getMessage().c_str());
  } catch (const std::invalid_argument& error) {
    Log("bus", "%s on %s: %s", method.c_str(), m_destination.c_str(), error.what());
  }
  return std::nullopt;
}

void BusProxy::OnSignal(const std::string& interface, const std::string& name, const std::string& signature,
                        SignalHandler handler) {
  // The types are worked out once here and kept in the closure with the handler, which must stay
  // usable as long as the proxy.
  m_proxy->registerSignalHandler(
      interface, name, [types = detail::TypesOf(signature), handler = std::move(handler), name](sdbus::Signal& signal) {
        try {
          handler(detail::ReadValues(signal, types));
        } catch (const sdbus::Error& error) {
          // Catching the error here drops this one signal and keeps the subscription for the next.
          Log("bus", "the signal %s was malformed: %s", name.c_str(), error.getMessage().c_str());
        }
      });
}

void BusProxy::Finish() { m_proxy->finishRegistration(); }

}  // namespace platform::com
