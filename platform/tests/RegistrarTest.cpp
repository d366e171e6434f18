// Tests of the registration script runner: registering twice leaves the same file, a key marked
// for forced removal is cleared first, and unregistering removes by the marks and tolerates what
// is already gone.
#include "platform/com/Registrar.h"

#include <gtest/gtest.h>

#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::com::KeyRemoval;
using platform::com::Registrar;
using platform::com::RegistrarKey;
using platform::registry::RegistryStore;
using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;

constexpr const char* kBase = "Software\\Classes";
constexpr size_t kAnySize = SIZE_MAX;

// Builds one key entry of a script. Named values are left empty here, so a caller that needs some
// adds them to the returned key, as Script does for the server key. The text in value ends up as
// the key's unnamed value, which the tests read back with an empty name.
RegistrarKey Key(std::string name, std::optional<std::string> value = std::nullopt,
                 KeyRemoval removal = KeyRemoval::kNormal, std::vector<RegistrarKey> subkeys = {}) {
  return RegistrarKey{std::move(name), std::move(value), {}, removal, std::move(subkeys)};
}

// A ProgID with its class-id subkey, and a never-removed parent holding a key removed whole.
std::vector<RegistrarKey> Script() {
  RegistrarKey server = Key("Server", "/opt/module.so");
  server.values.emplace_back("ThreadingModel", "Apartment");
  return {Key("Sample.Class.1", "Sample Class", KeyRemoval::kNormal, {Key("CLSID", "{1}")}),
          Key("CLSID", std::nullopt, KeyRemoval::kNoRemove,
              {Key("{1}", "Sample Class", KeyRemoval::kForceRemove, {std::move(server)})})};
}

class RegistrarTest : public ::testing::Test {
 protected:
  // Gives the raw text of the machine root's file, or an empty string when the file cannot be
  // read, so tests can compare it byte for byte.
  std::string MachineFile() const {
    const auto bytes = platform::fs::ReadWholeFile(m_store.FileOf(Root::Machine));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // Takes a path below kBase. A status other than Ok counts as absent, so a false answer does not
  // tell a missing key from a failed read.
  bool Exists(const std::string& key) const {
    return m_store.OpenKey(Root::Machine, std::string(kBase) + "\\" + key) == Status::Ok;
  }
  Value Get(const std::string& key, const std::string& name) const {
    return m_store.Query(Root::Machine, std::string(kBase) + "\\" + key, name, kAnySize).value;
  }

  // The order of these members matters: the store's folder lies inside m_temp and the registrar is
  // built on m_store, so each must be constructed after the one it uses and destroyed before it.
  test_support::TempFolder m_temp;
  RegistryStore m_store{m_temp / "registry"};
  Registrar m_registrar{m_store, Root::Machine, kBase};
};

TEST_F(RegistrarTest, RegisteringWritesEveryKeyAndValue) {
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  EXPECT_EQ(Get("Sample.Class.1", ""), Value::String("Sample Class"));
  EXPECT_EQ(Get("Sample.Class.1\\CLSID", ""), Value::String("{1}"));
  EXPECT_EQ(Get("CLSID\\{1}\\Server", ""), Value::String("/opt/module.so"));
  EXPECT_EQ(Get("CLSID\\{1}\\Server", "ThreadingModel"), Value::String("Apartment"));
}

TEST_F(RegistrarTest, RegisteringTwiceLeavesTheSameFile) {
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  const std::string first = MachineFile();
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  EXPECT_EQ(MachineFile(), first);
}

TEST_F(RegistrarTest, AForceRemovedKeyIsClearedBeforeRegistering) {
  // Both extra keys are planted before registering, one below the key marked for forced removal
  // and one below an ordinary key, so that only the mark can explain the different outcome.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, std::string(kBase) + "\\CLSID\\{1}\\Stale"), Status::Ok);
  ASSERT_EQ(m_store.CreateKey(Root::Machine, std::string(kBase) + "\\Sample.Class.1\\Kept"), Status::Ok);
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  EXPECT_FALSE(Exists("CLSID\\{1}\\Stale"));
  EXPECT_TRUE(Exists("Sample.Class.1\\Kept")) << "an ordinary key keeps what it holds";
}

TEST_F(RegistrarTest, UnregisteringFollowsTheRemovalMarks) {
  // A neighbour of {1} that the script does not name. Removing the shared CLSID parent as a whole
  // would take it along.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, std::string(kBase) + "\\CLSID\\{other}"), Status::Ok);
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  // Added after registering and unknown to the script, so {1} can only disappear if its whole
  // subtree is deleted.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, std::string(kBase) + "\\CLSID\\{1}\\Added"), Status::Ok);
  ASSERT_EQ(m_registrar.Unregister(Script()), Status::Ok);
  EXPECT_FALSE(Exists("Sample.Class.1"));
  EXPECT_FALSE(Exists("CLSID\\{1}")) << "removed with what was added below it";
  EXPECT_TRUE(Exists("CLSID\\{other}"));
  EXPECT_TRUE(Exists("CLSID"));
  EXPECT_EQ(m_registrar.Unregister(Script()), Status::Ok) << "keys already gone are no failure";
}

TEST_F(RegistrarTest, AnOrdinaryKeyStaysWhileItHoldsForeignSubkeys) {
  ASSERT_EQ(m_registrar.Register(Script()), Status::Ok);
  // Unregistering removes the script's own CLSID subkey, but the parent still holds Foreign and
  // therefore stays. That is a normal outcome, and the call still returns Ok.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, std::string(kBase) + "\\Sample.Class.1\\Foreign"), Status::Ok);
  ASSERT_EQ(m_registrar.Unregister(Script()), Status::Ok);
  EXPECT_TRUE(Exists("Sample.Class.1\\Foreign"));
  EXPECT_FALSE(Exists("Sample.Class.1\\CLSID"));
}

TEST_F(RegistrarTest, ACorruptStoreFailsAndIsLeftAlone) {
  // No store call has written yet, so the folder has to be made by hand before a file can be put
  // in it.
  std::filesystem::create_directories(m_store.Folder());
  ASSERT_TRUE(platform::fs::WriteFileAtomic(m_store.FileOf(Root::Machine), std::string_view("not a registry\n")));
  EXPECT_EQ(m_registrar.Register(Script()), Status::Corrupt);
  EXPECT_EQ(m_registrar.Unregister(Script()), Status::Corrupt);
  EXPECT_EQ(MachineFile(), "not a registry\n");
}

}  // namespace
