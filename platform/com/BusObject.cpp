// BusObject over sdbus-c++ objects with signatures known only at run time.
#include "platform/com/BusObject.h"

#include <sdbus-c++/sdbus-c++.h>

#include "platform/com/BusConnection.h"
#include "platform/com/detail/BusMessages.h"
#include "platform/log/Log.h"

namespace platform::com {

namespace {

// Serves methods and signals whose signatures are known only as strings. Each signature is split
// into types once, when the member is added, and those types later guide the reading of arguments
// and the writing of results and signal values.
constexpr const char* kFailedError = "org.freedesktop.DBus.Error.Failed";

}  // namespace

BusObject::BusObject(BusConnection& connection, const std::string& path)
    : m_path(path), m_object(sdbus::createObject(connection.Native(), path)) {}

BusObject::~BusObject() = default;

void BusObject::AddMethod(const std::string& interface, const std::string& name, const std::string& inSignature,
                          const std::string& outSignature, Handler handler) {
  // The wrapper owns copies of the types, handler and name because the library keeps it long after
  // AddMethod returns.
  auto run = [in = detail::TypesOf(inSignature), out = detail::TypesOf(outSignature), handler = std::move(handler),
              name](sdbus::MethodCall call) {
    BusValues results;
    try {
      results = handler(detail::ReadValues(call, in));
    } catch (const sdbus::Error&) {
      // sdbus::Error is itself a std::exception, so it is caught first. That way a handler can
      // choose its own error name, which the next catch would replace with kFailedError.
      throw;
    } catch (const std::exception& error) {
      Log("bus", "the method %s failed: %s", name.c_str(), error.what());
      throw sdbus::Error(kFailedError, error.what());
    }
    // The reply is created only once the handler has returned, so a handler that throws leaves no
    // half-filled reply behind.
    sdbus::MethodReply reply = call.createReply();
    detail::WriteValues(reply, out, results);
    reply.send();
  };
  m_object->registerMethod(interface, name, inSignature, outSignature, std::move(run));
}

void BusObject::AddSignal(const std::string& interface, const std::string& name, const std::string& signature) {
  m_signals[{interface, name}] = detail::TypesOf(signature);
  m_object->registerSignal(interface, name, signature);
}

void BusObject::Finish() { m_object->finishRegistration(); }

bool BusObject::Emit(const std::string& interface, const std::string& name, const BusValues& values) {
  // The key includes the interface, so two interfaces may each have a signal of the same name with
  // different types.
  const auto found = m_signals.find({interface, name});
  if (found == m_signals.end()) {
    Log("bus", "the signal %s was never added", name.c_str());
    return false;
  }
  try {
    sdbus::Signal signal = m_object->createSignal(interface, name);
    detail::WriteValues(signal, found->second, values);
    m_object->emitSignal(signal);
    return true;
  } catch (const std::exception& error) {
    Log("bus", "the signal %s cannot be sent: %s", name.c_str(), error.what());
    return false;
  }
}

std::string BusObject::CurrentSender() const {
  // The message is there only while a handler runs, so a handler that needs the sender later must
  // keep the returned string.
  const sdbus::Message* message = m_object->getCurrentlyProcessedMessage();
  return message != nullptr ? message->getSender() : std::string();
}

}  // namespace platform::com
