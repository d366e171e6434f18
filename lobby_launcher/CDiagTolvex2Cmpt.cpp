// CDiagTolvex2Cmpt: creation, the parameters, the callback, ForceRemove, the reports and the
// dialogue object's events. Process-wide state: the count of message writers made so far, which
// numbers each component's messages.
#include "lobby_launcher/CDiagTolvex2Cmpt.h"

#include <atomic>

namespace harbrix {

using platform::com::kOk;
using platform::com::Result;

namespace {

// The value before the increment is taken, so the first component gets 0 and the second gets 1.
std::atomic<std::uint32_t> g_messageWriters{0};

constexpr std::string_view kHostAddress = "HOSTIPADDRESS";

}  // namespace

// The trace is opened from m_store and not from the parameter, which has been moved from by then.
// This relies on m_store being declared before m_trace.
CDiagTolvex2Cmpt::CDiagTolvex2Cmpt(HarbrixShell& shell, platform::registry::RegistryStore store,
                                   DialogueMaker makeDialogue)
    : m_shell(shell),
      m_store(std::move(store)),
      m_makeDialogue(std::move(makeDialogue)),
      m_trace(TraceLog::Open(m_store)),
      m_messageNumber(g_messageWriters++) {}

CDiagTolvex2Cmpt::~CDiagTolvex2Cmpt() = default;

// A command other than START still answers kOk and gets the S_OK line. After a failed START that
// line is left out.
Result CDiagTolvex2Cmpt::ExecuteCmd(std::string_view name) {
  m_trace.TraceCall("CDiagTolvex2Cmpt::ExecuteCmd (Name " + std::string(name) + ") \r\n");
  const Result result = SameName(name, "START") ? Start() : kOk;
  if (result == kOk) m_trace.TraceCall(" S_OK\r\n");
  return result;
}

// For the name "CONCAT_CONCAT_X" the loop traces three names, adds the pairs "CONCAT_X" and "X" to
// the extra pairs, and stores X as the parameter. A name without the prefix adds no pair.
Result CDiagTolvex2Cmpt::SetParameter(std::string_view name, std::string_view value) {
  if (name.size() > kMaxParameterName) {
    m_trace.TraceCall("CDiagTolvex2Cmpt::SetParameter (Name " + CutToField(name, kTracedNameBytes + 1) + "... of " +
                      std::to_string(name.size()) + " bytes ignored) \r\n");
    return kOk;
  }
  // The lock code never reaches the trace, whatever prefixes its name carries.
  std::string_view bare = name;
  while (HasConcatPrefix(bare)) bare.remove_prefix(kConcatPrefix.size());
  const std::string shown = SameName(bare, kLockCodeName) ? "***" : std::string(value);
  // Each "CONCAT_" level is the call for the name without it: it adds its pair and is traced.
  for (std::string_view level = name;; level.remove_prefix(kConcatPrefix.size())) {
    // Traced before the check for the prefix, so the bare name gets its line too.
    m_trace.TraceCall("CDiagTolvex2Cmpt::SetParameter (Name " + std::string(level) + " Value " + shown + " \r\n");
    if (!HasConcatPrefix(level)) break;
    m_extraPairs.Set(level.substr(kConcatPrefix.size()), value);
  }
  std::string stored(value);
  // An empty host address stands for this station and is replaced by its first own address. It
  // stays empty if none is found. The extra pairs above keep the value as it was given.
  if (SameName(bare, kHostAddress) && stored.empty() && !GetLocalAddress(&stored)) stored.clear();
  StoreParameter(bare, stored, &m_launch, &m_settings);
  m_trace.TraceCall(" S_OK \r\n");
  return kOk;
}

Result CDiagTolvex2Cmpt::GetParameter(std::string_view, std::string* value) {
  value->clear();
  return kOk;
}

Result CDiagTolvex2Cmpt::Advise(std::unique_ptr<PluginCallback> callback, std::uint32_t* cookie) {
  // A second Advise replaces the earlier callback. With room for just one, the cookie tells
  // nothing apart and Unadvise ignores it.
  m_callback = std::move(callback);
  *cookie = 0;
  return kOk;
}

Result CDiagTolvex2Cmpt::Unadvise(std::uint32_t) {
  m_callback.reset();
  return kOk;
}

// The sessions are ended while the dialogue object still exists, and the request to quit comes
// last.
Result CDiagTolvex2Cmpt::ForceRemove() {
  EndAllSessions();
  m_dialogue.reset();
  m_shell.PostQuit();
  return kOk;
}

void CDiagTolvex2Cmpt::OnReceive(const std::string&, const std::string&, const std::string&) { ++m_dialogueEvents; }
void CDiagTolvex2Cmpt::OnSend(const std::string&, const std::string&, std::int32_t) { ++m_dialogueEvents; }
void CDiagTolvex2Cmpt::OnError(const std::string&, const std::string&, std::int32_t) { ++m_dialogueEvents; }
void CDiagTolvex2Cmpt::OnClose() { m_sourceName.clear(); }

std::size_t CDiagTolvex2Cmpt::BusySlots() const {
  std::size_t busy = 0;
  for (const SessionSlot& slot : m_slots) busy += slot.Busy() ? 1 : 0;
  return busy;
}

// The order of the pairs is kept. "SEND" is issued even when every value was empty and skipped.
void CDiagTolvex2Cmpt::Report(const std::vector<std::pair<std::string, std::string>>& pairs) {
  if (!m_callback) return;
  for (const auto& [name, value] : pairs) {
    if (!value.empty()) m_callback->SetParameter(name, value);
  }
  m_callback->ExecuteCmd("SEND");
}

// The three numbers are never empty as text, so they are sent even when 0, while an unset URL or
// frame is left out.
void CDiagTolvex2Cmpt::ReportError(std::int32_t number) {
  Report({{"APPID", std::to_string(m_settings.appId)},
          {"JOBID", std::to_string(m_settings.jobId)},
          {"NUMERR", std::to_string(number)},
          {"TURL", m_settings.errorUrl},
          {"BFRM", m_settings.errorFrame}});
}

}  // namespace harbrix
