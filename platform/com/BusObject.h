// BusObject: an object this process serves on the session bus at one path: methods that callers
// run and signals it sends to whoever listens.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/BusValue.h"

namespace sdbus {
class IObject;
}

namespace platform::com {

class BusConnection;

// Methods and signals are added first, then Finish publishes them. Handlers run on the thread
// that processes the connection. A handler's exception becomes an error reply.
class BusObject {
 public:
  using Handler = std::function<BusValues(const BusValues& arguments)>;

  BusObject(BusConnection& connection, const std::string& path);
  ~BusObject();
  BusObject(const BusObject&) = delete;
  BusObject& operator=(const BusObject&) = delete;

  // Signatures as in BusValue.h; the handler gets the arguments and returns the results.
  void AddMethod(const std::string& interface, const std::string& name, const std::string& inSignature,
                 const std::string& outSignature, Handler handler);
  void AddSignal(const std::string& interface, const std::string& name, const std::string& signature);
  void Finish();
  // Sends a signal added before; false (and a log line) when it cannot be sent.
  bool Emit(const std::string& interface, const std::string& name, const BusValues& values);
  // The unique name of the caller whose method runs now; empty outside a handler.
  std::string CurrentSender() const;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::unique_ptr<sdbus::IObject> m_object;
  // The types of each added signal, by interface and name.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_signals;
};

}  // namespace platform::com
