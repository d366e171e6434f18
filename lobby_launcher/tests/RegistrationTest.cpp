// The program's registration switches: the class's entries in the registry store and the bus's
// service file, their removal, and a switch followed by more that serves instead.
#include <gtest/gtest.h>

#include "HarbrixTestSupport.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServiceFile.h"
#include "tests/support/SessionBusClient.h"

namespace {

using namespace harbrix_test;
using platform::registry::Root;
using platform::registry::Status;

// Runs the launcher's program as a separate process and checks what its switches leave in the
// registry store and the bus's service folder. RunHarbrix returns only after the process has
// ended, so the checks see finished work. The tests share the machine's entries, so each starts by
// unregistering to reach a known state. The last test instead leaves the program serving and ends
// it through the bus.
const std::string kClassKey = platform::com::ClassKey(harbrix::kClassId);
const std::string kAppKey = std::string(platform::com::kClassesKey) + "\\AppID\\" + harbrix::kAppId.Format();
const fs::path kServiceFile = platform::com::ServiceFolder() / (kBusName + ".service");

// A failed query gives a marker text, so a missing entry shows up as such in the comparison's
// message.
std::string Text(const std::string& key, const std::string& name = "") {
  const auto found = platform::registry::RegistryStore().Query(Root::Machine, key, name, 4096);
  return found.status == Status::Ok ? found.value.bytes : "<missing>";
}

bool KeyExists(const std::string& key) {
  return platform::registry::RegistryStore().OpenKey(Root::Machine, key) == Status::Ok;
}

std::string Classes(const std::string& key) { return std::string(platform::com::kClassesKey) + "\\" + key; }

void ExpectRegistered() {
  EXPECT_EQ(Text(kClassKey), "Harbrix Class");
  // The expected path is resolved through links, since the entry must hold the canonical path.
  EXPECT_EQ(Text(kClassKey + "\\LocalServer32"), fs::canonical(QUARNEL_HARBRIX).string());
  EXPECT_EQ(Text(kClassKey + "\\ProgID"), "Dorvik.Harbrix.1");
  EXPECT_EQ(Text(kClassKey + "\\VersionIndependentProgID"), "Dorvik.Harbrix");
  EXPECT_EQ(Text(kClassKey, "AppID"), harbrix::kAppId.Format());
  EXPECT_EQ(Text(Classes("Dorvik.Harbrix.1\\CLSID")), harbrix::kClassId.Format());
  EXPECT_EQ(Text(Classes("Dorvik.Harbrix\\CurVer")), "Dorvik.Harbrix.1");
  EXPECT_EQ(Text(kAppKey), "Harbrix");
  EXPECT_EQ(Text(Classes("AppID\\Harbrix.EXE"), "AppID"), harbrix::kAppId.Format());
  const std::string service = ReadFile(kServiceFile);
  EXPECT_NE(service.find("Name=" + kBusName + "\n"), std::string::npos) << service;
  // The match runs from the opening quote to the line's end, so an argument after the path would
  // fail it.
  EXPECT_NE(service.find("Exec=\"" + fs::canonical(QUARNEL_HARBRIX).string() + "\"\n"), std::string::npos) << service;
}

TEST(RegistrationTest, BothSwitchFormsRegisterAndUnregisteringKeepsTheSharedKeys) {
  for (const char* command : {"-regserver", "/RegServer"}) {
    // Unregistering before each form makes sure the entries checked come from this form and not
    // from the previous round.
    ASSERT_EQ(RunHarbrix({"/UnregServer"}), 0);
    ASSERT_EQ(RunHarbrix({command}), 0) << command;
    ExpectRegistered();
  }
  ASSERT_EQ(RunHarbrix({"/UnregServer"}), 0);
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists(kAppKey));
  EXPECT_FALSE(KeyExists(Classes("Dorvik.Harbrix.1")));
  EXPECT_FALSE(KeyExists(Classes("Dorvik.Harbrix")));
  EXPECT_FALSE(KeyExists(Classes("AppID\\Harbrix.EXE")));
  // AppID and CLSID are parent keys that other classes use too, so unregistering must leave them.
  EXPECT_TRUE(KeyExists(Classes("AppID")));
  EXPECT_TRUE(KeyExists(Classes("CLSID")));
  EXPECT_FALSE(fs::exists(kServiceFile));
}

TEST(RegistrationTest, ASwitchFollowedByAnotherWordServes) {
  test_support::SessionBusClient bus;
  ASSERT_TRUE(bus.Connected());
  ASSERT_EQ(RunHarbrix({"/UnregServer"}), 0);
  // Started without waiting, because RunHarbrix would block for as long as the program serves.
  const std::optional<pid_t> served = platform::os::LaunchProcess({QUARNEL_HARBRIX, {"/RegServer", "extra"}, {}, {}});
  ASSERT_TRUE(served);
  // Once the name has an owner, the program has chosen to serve, so the missing service file below
  // is a result and not a matter of timing.
  EXPECT_TRUE(test_support::WaitUntil([&] { return bus.NameHasOwner(kBusName); }));
  EXPECT_FALSE(fs::exists(kServiceFile)) << "serving registers nothing";
  // Registered again, the class is found in the running server.
  ASSERT_EQ(RunHarbrix({"/RegServer"}), 0);
  PluginDouble plugin;
  ASSERT_EQ(plugin.Created(), platform::com::kOk);
  // This ends the server, which lets the wait below return its exit status.
  EXPECT_EQ(plugin.ForceRemove(), platform::com::kOk);
  EXPECT_EQ(platform::os::WaitForProcess(*served), 0);
}

}  // namespace
