// PluginDouble: the lobby platform's plug-in as tests play it: it creates the lobby launcher's
// component on the session bus, drives it through its interface and records its reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby_launcher/HarbrixIds.h"
#include "platform/com/BusConnection.h"
#include "platform/com/BusNames.h"
#include "platform/com/LocalClient.h"
#include "tests/support/WaitUntil.h"

namespace test_support {

using platform::com::BusValues;
using platform::com::Result;

inline const std::string kHarbrixBusName = platform::com::BusNameOf(harbrix::kProgId);

// Creates the component at once (the bus starts harbrix when needed); Created() says how it went.
class PluginDouble {
 public:
  PluginDouble() : m_bus(platform::com::BusConnection::OpenSession()) {
    if (!m_bus) return;
    m_created = platform::com::CreateLocalInstance(*m_bus, harbrix::kClassId, platform::registry::RegistryStore(),
                                                   &m_component);
    if (m_created != platform::com::kOk) return;
    m_component->OnSignal(harbrix::kCallbackInterface, "SetParameter", "ss", [this](const BusValues& values) {
      m_reports.push_back(std::get<std::string>(values[0]) + "=" + std::get<std::string>(values[1]));
    });
    m_component->OnSignal(harbrix::kCallbackInterface, "ExecuteCmd", "s",
                          [this](const BusValues& values) { m_reports.push_back(std::get<std::string>(values[0])); });
    m_component->Finish();
  }

  Result Created() const { return m_created; }
  Result Set(const std::string& name, const std::string& value) {
    return Answer(Call("SetParameter", "ss", {name, value}, "i"));
  }
  void SetAll(const std::vector<std::pair<std::string, std::string>>& parameters) {
    for (const auto& [name, value] : parameters) EXPECT_EQ(Set(name, value), platform::com::kOk) << name;
  }
  Result Execute(const std::string& command) { return Answer(Call("ExecuteCmd", "s", {command}, "i")); }
  Result Advise() { return Answer(Call("Advise", "", {}, "iu")); }
  Result ForceRemove() { return Answer(Call("ForceRemove", "", {}, "i")); }
  std::optional<BusValues> GetParameter(const std::string& name) { return Call("GetParameter", "s", {name}, "is"); }
  // The reports so far: "NAME=value" for each SetParameter, the command for ExecuteCmd.
  std::vector<std::string> Reports() {
    if (m_bus) (void)m_bus->ProcessPending();
    return m_reports;
  }
  bool WaitReports(std::size_t count) {
    return WaitUntil([&] { return Reports().size() >= count; });
  }

 private:
  // Nothing when the component could not be made.
  std::optional<BusValues> Call(const char* method, const char* in, const BusValues& arguments, const char* out) {
    if (!m_component) return std::nullopt;
    return m_component->Call(harbrix::kComponentInterface, method, in, arguments, out);
  }
  static Result Answer(const std::optional<BusValues>& reply) {
    return reply ? std::get<std::int32_t>(reply->front()) : platform::com::kErrServerExecFailure;
  }

  std::unique_ptr<platform::com::BusConnection> m_bus;
  std::unique_ptr<platform::com::BusProxy> m_component;
  Result m_created = platform::com::kErrFail;
  std::vector<std::string> m_reports;
};

}  // namespace test_support
