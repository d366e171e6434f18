// BusDialogue: its two methods and its four events on the bus.
#include "lobby_launcher/BusDialogue.h"

#include "lobby_launcher/HarbrixIds.h"
#include "platform/com/LocalClient.h"

namespace harbrix {

using platform::com::BusValues;
using platform::com::kErrFail;
using platform::com::Result;

namespace {

// The send method's last three arguments, as the platform expects them.
constexpr std::int32_t kSendFlags[] = {0, 1, 0};

// Both callers ask for the reply signature "i", so the first value is the 32-bit result the object
// answered. A call that got no reply becomes kErrFail, so callers need not tell the two kinds of
// failure apart.
Result ResultOf(const std::optional<BusValues>& reply) {
  return reply ? std::get<std::int32_t>(reply->front()) : kErrFail;
}

}  // namespace

// The handlers keep a reference to `events`, which therefore has to outlive the returned dialogue.
// They are set up before Finish, and the proxy is handed to the dialogue last.
std::unique_ptr<Dialogue> BusDialogue::Create(platform::com::BusConnection& connection,
                                              const platform::registry::RegistryStore& store, DialogueEvents& events) {
  std::unique_ptr<platform::com::BusProxy> object;
  if (platform::com::CreateLocalInstance(connection, kDialogueClassId, store, &object) != platform::com::kOk) {
    return nullptr;
  }
  using platform::com::BusValues;
  // The signature fixes the type of each value: "sss" gives three strings, and "ssi" below ends in
  // a 32-bit integer. A std::get that did not match its letter would throw.
  object->OnSignal(kDialogueEventInterface, "OnReceive", "sss", [&events](const BusValues& v) {
    events.OnReceive(std::get<std::string>(v[0]), std::get<std::string>(v[1]), std::get<std::string>(v[2]));
  });
  object->OnSignal(kDialogueEventInterface, "OnSend", "ssi", [&events](const BusValues& v) {
    events.OnSend(std::get<std::string>(v[0]), std::get<std::string>(v[1]), std::get<std::int32_t>(v[2]));
  });
  object->OnSignal(kDialogueEventInterface, "OnError", "ssi", [&events](const BusValues& v) {
    events.OnError(std::get<std::string>(v[0]), std::get<std::string>(v[1]), std::get<std::int32_t>(v[2]));
  });
  object->OnSignal(kDialogueEventInterface, "OnClose", "", [&events](const BusValues&) { events.OnClose(); });
  object->Finish();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Dialogue>(new BusDialogue(connection, std::move(object)));
}

BusDialogue::BusDialogue(platform::com::BusConnection& connection, std::unique_ptr<platform::com::BusProxy> object)
    : m_connection(connection), m_object(std::move(object)) {}

// Runs while m_object still exists, as members are destroyed only after the destructor's body.
BusDialogue::~BusDialogue() { platform::com::ReleaseLocalInstance(m_connection, *m_object); }

Result BusDialogue::RegisterSource(const std::string& source) {
  return ResultOf(m_object->Call(kDialogueInterface, "Register", "s", {source}, "i"));
}

// The arguments follow the signature letter by letter: two strings, the length as `u`, the bytes
// as `ay`, then three integers. A 12-byte frame goes out as the number 12 followed by an array of
// 12 bytes.
Result BusDialogue::Send(const std::string& source, const std::string& destination,
                         std::span<const std::uint8_t> frame) {
  const BusValues arguments{source,
                            destination,
                            static_cast<std::uint32_t>(frame.size()),
                            platform::com::BusBytes(frame.begin(), frame.end()),
                            kSendFlags[0],
                            kSendFlags[1],
                            kSendFlags[2]};
  return ResultOf(m_object->Call(kDialogueInterface, "Send", "ssuayiii", arguments, "i"));
}

}  // namespace harbrix
