// A local server on a private session bus: an object per creation request at its own path, its
// methods and signals, and its release on request or when its creator leaves the bus. Skipped
// without a session bus (the `platform_bus` test runs it on one).
#include "platform/com/LocalServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/com/BusConnection.h"
#include "platform/com/BusNames.h"
#include "platform/com/InprocServer.h"
#include "platform/com/LocalClient.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace platform::com;

constexpr const char* kProgId = "Test.Counter.1";
constexpr const char* kInterface = "Test.Counter";
// GuidOf reads the text while compiling; the class id is tied to kProgId by the registry entry
// that SetUp writes.
const platform::Guid kClass = platform::GuidOf("{5E55A000-0000-0000-0000-000000000001}");

// Counts its calls and tells its callers by a signal; counts the living instances.
class Counter final : public LocalServer::Instance {
 public:
  // Registers its method and signal on the object it is given, and the method's handler keeps
  // references to both that object and this instance. The instance must therefore not be moved or
  // outlive the object while calls can arrive.
  Counter(BusObject& object, std::atomic<int>& living) : m_living(living) {
    ++m_living;
    // The type strings are D-Bus signatures: "is" is an int32 and a string, "iay" an int32 and an
    // array of bytes. The indexes and types used with std::get in the handler have to match them.
    object.AddMethod(kInterface, "Add", "is", "iay", [this, &object](const BusValues& arguments) {
      m_total += std::get<std::int32_t>(arguments[0]);
      // The signal goes out before the reply is returned, and carries the caller's text so that
      // listeners can tell whose call it was.
      object.Emit(kInterface, "Added",
                  {std::get<std::string>(arguments[1]), BusDictionary{{"total", std::to_string(m_total)}}});
      return BusValues{m_total, BusBytes{1, 2, 3}};
    });
    object.AddSignal(kInterface, "Added", "sa{ss}");
  }
  ~Counter() override { --m_living; }

 private:
  // Atomic because instances come and go while the bus is served in the background, and the test
  // reads the count meanwhile.
  std::atomic<int>& m_living;
  std::int32_t m_total = 0;
};

class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus";
    m_serverBus = BusConnection::OpenSession(BusNameOf(kProgId));
    ASSERT_TRUE(m_serverBus);
    // The factory runs once per creation request, so each client object gets a Counter with a
    // total of its own. The server is complete before serving starts, so no request can find it
    // half built.
    m_server = std::make_unique<LocalServer>(
        *m_serverBus, kProgId, [this](BusObject& object) { return std::make_unique<Counter>(object, m_living); });
    m_serverBus->ServeInBackground();
    platform::registry::RegistryStore store;
    // Creating an instance by class id looks up the ProgID under the class key, and the bus name
    // is derived from that. The empty value name stands for the key's default value.
    const std::string key = ClassKey(kClass) + "\\ProgID";
    ASSERT_EQ(store.CreateKey(kClassesRoot, key), platform::registry::Status::Ok);
    ASSERT_EQ(store.SetValue(kClassesRoot, key, "", platform::registry::Value::String(kProgId)),
              platform::registry::Status::Ok);
  }
  void TearDown() override {
    // Serving stops first, so no call can reach the server while it is being destroyed. The server
    // uses the bus and has to go before it. After a skipped SetUp both pointers are still null.
    if (m_serverBus) m_serverBus->StopServing();
    m_server.reset();
  }

  std::atomic<int> m_living{0};
  std::unique_ptr<BusConnection> m_serverBus;
  std::unique_ptr<LocalServer> m_server;
};

TEST_F(LocalServerTest, EachCreationGetsItsOwnObjectWithMethodsAndSignals) {
  std::unique_ptr<BusConnection> client = BusConnection::OpenSession();
  ASSERT_TRUE(client);
  std::unique_ptr<BusProxy> first;
  std::unique_ptr<BusProxy> second;
  ASSERT_EQ(CreateLocalInstance(*client, kClass, platform::registry::RegistryStore(), &first), kOk);
  ASSERT_EQ(CreateLocalInstance(*client, kClass, platform::registry::RegistryStore(), &second), kOk);
  EXPECT_NE(first->Path(), second->Path());
  std::vector<std::string> heard;
  first->OnSignal(kInterface, "Added", "sa{ss}", [&](const BusValues& values) {
    heard.push_back(std::get<std::string>(values[0]) + ":" + std::get<BusDictionary>(values[1]).at("total"));
  });
  // The handler is set and Finish called ahead of the first Add, so that the signal of that call
  // can be heard.
  first->Finish();
  EXPECT_EQ(std::get<std::int32_t>(first->Call(kInterface, "Add", "is", {5, "a"}, "iay")->at(0)), 5);
  const auto reply = first->Call(kInterface, "Add", "is", {2, "b"}, "iay");
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<std::int32_t>((*reply)[0]), 7);
  EXPECT_EQ(std::get<BusBytes>((*reply)[1]), (BusBytes{1, 2, 3}));
  // The first object's total went from 5 to 5 + 2 = 7; the second starts from 0 and gives 1, so no
  // total is shared.
  EXPECT_EQ(std::get<std::int32_t>(second->Call(kInterface, "Add", "is", {1, "c"}, "iay")->at(0)), 1);
  // The client is not served in the background, so its incoming signals have to be processed here
  // until both have arrived.
  EXPECT_TRUE(test_support::WaitUntil([&] {
    (void)client->ProcessPending();
    return heard.size() >= 2;
  }));
  // The call on the second object also sent a signal, but the handler belongs to the first one, so
  // "c:1" must not appear.
  EXPECT_EQ(heard, (std::vector<std::string>{"a:5", "b:7"}));
  EXPECT_FALSE(first->Call(kInterface, "Add", "s", {"wrong"}, "iay")) << "arguments of the wrong types fail";

  EXPECT_EQ(m_living, 2);
  EXPECT_EQ(ReleaseLocalInstance(*client, *first), kOk);
  // Releasing twice is reported as an error and must not take the other object with it, as the
  // count of 1 confirms.
  EXPECT_EQ(ReleaseLocalInstance(*client, *first), kErrInvalidArgument);
  EXPECT_EQ(m_living, 1);
  // Proxies go before their connection.
  first.reset();
  // This object was never released by request. Closing its creator's connection is what should
  // remove it, and since the server learns of that later, the count is waited for.
  second.reset();
  client.reset();
  EXPECT_TRUE(test_support::WaitUntil([&] { return m_living == 0; })) << "the creator left the bus";
}

TEST_F(LocalServerTest, AClassWithoutARegisteredProgIdIsNotFound) {
  std::unique_ptr<BusConnection> client = BusConnection::OpenSession();
  ASSERT_TRUE(client);
  std::unique_ptr<BusProxy> object;
  // No ProgID was written for this id, so the lookup fails before any server is asked, and the
  // output pointer stays null.
  EXPECT_EQ(CreateLocalInstance(*client, platform::GuidOf("{5E55A000-0000-0000-0000-000000000002}"),
                                platform::registry::RegistryStore(), &object),
            kErrClassNotRegistered);
  EXPECT_FALSE(object);
}

}  // namespace
