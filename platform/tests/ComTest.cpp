// Tests of the in-process COM layer: the class factory's aggregation refusal and module
// locks, object reference counts, and the refusals of creation by class id.
#include <gtest/gtest.h>

#include "platform/com/ComRef.h"
#include "platform/com/InprocClassFactory.h"
#include "platform/com/InprocLoader.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/ObjectBase.h"
#include "platform/log/Log.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform::com;
using platform::Guid;
using platform::GuidOf;
using platform::registry::RegistryStore;
using platform::registry::Status;
using platform::registry::Value;

constexpr Guid kSampleClsid = GuidOf("{2D1FE310-7A28-11D1-AA9C-444553540000}");

class ISample : public Unknown {
 public:
  static constexpr Guid kIid = GuidOf("{2D1FE30F-7A28-11D1-AA9C-444553540000}");
  virtual int Answer() = 0;

 protected:
  ~ISample() = default;
};

class Sample final : public ObjectBase<ISample> {
 public:
  int Answer() override { return 42; }
  // The signature is the one InprocClassFactory takes as its creator, so the factory tests can
  // pass this function directly.
  static Result Create(const Guid& iid, void** object) { return CreateObject<Sample>(iid, object); }
};

class ISecond : public Unknown {
 public:
  static constexpr Guid kIid = GuidOf("{55DA13A0-968F-11D1-AA9D-048307C10000}");
  virtual int Second() = 0;

 protected:
  ~ISecond() = default;
};

// One object behind two interfaces, as a class with a configuring and a using interface is.
class TwoFaced final : public ObjectBase<ISample, ISecond> {
 public:
  int Answer() override { return 1; }
  int Second() override { return 2; }
};

TEST(ObjectBaseTest, AnObjectLocksItsModuleWhileItLives) {
  const int32_t before = ModuleLock::Count();
  void* pointer = nullptr;
  ASSERT_EQ(Sample::Create(ISample::kIid, &pointer), kOk);
  auto* sample = static_cast<ISample*>(pointer);
  EXPECT_EQ(ModuleLock::Count(), before + 1);
  EXPECT_EQ(sample->Answer(), 42);

  // The pointer starts non-null so that the check below proves a refused query clears it.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(sample->QueryInterface(ClassFactory::kIid, &other), kErrNoInterface);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(sample->QueryInterface(Unknown::kIid, &other), kOk);
  // The successful query added a second reference, so this release leaves 1. The next one reaches
  // 0, which destroys the object and gives back its module lock.
  EXPECT_EQ(static_cast<Unknown*>(other)->Release(), 1u);
  EXPECT_EQ(sample->Release(), 0u);
  EXPECT_EQ(ModuleLock::Count(), before);
}

TEST(ObjectBaseTest, BothInterfacesOfAnObjectShareItsOneCount) {
  void* pointer = nullptr;
  ASSERT_EQ(CreateObject<TwoFaced>(ISecond::kIid, &pointer), kOk);
  // Adopt takes over the reference CreateObject handed out without adding another; the count of 4
  // further down depends on that.
  auto second = ComRef<ISecond>::Adopt(pointer);
  EXPECT_EQ(second->Second(), 2);
  const ComRef<ISample> first = second.As<ISample>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Answer(), 1);
  void* unknown = nullptr;
  ASSERT_EQ(second->QueryInterface(Unknown::kIid, &unknown), kOk);
  // With two interface bases the object holds two Unknown parts at different addresses. COM tells
  // objects apart by their Unknown pointer, so a query through either interface must give the same
  // one.
  EXPECT_EQ(unknown, static_cast<void*>(first.Get())) << "Unknown answers with the first interface";
  static_cast<Unknown*>(unknown)->Release();
  EXPECT_FALSE(second.As<ClassFactory>());
  {
    const ComRef<ISecond> copy = second;
    EXPECT_EQ(copy->AddRef(), 4u) << "second, first, copy and this one";
    copy->Release();
  }
  const int32_t living = ModuleLock::Count();
  // Only the reference held by second goes; first keeps the count above zero, so the object and
  // its module lock stay.
  second.Reset();
  EXPECT_EQ(ModuleLock::Count(), living) << "the first interface still holds the object";
}

TEST(InprocClassFactoryTest, AggregationIsRefused) {
  InprocClassFactory factory(&Sample::Create);
  void* outerPointer = nullptr;
  ASSERT_EQ(Sample::Create(Unknown::kIid, &outerPointer), kOk);
  auto* outer = static_cast<Unknown*>(outerPointer);
  // Again non-null beforehand, so that the refusal is seen to clear it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory.CreateInstance(outer, Unknown::kIid, &object), kErrNoAggregation);
  EXPECT_EQ(object, nullptr);
  outer->Release();
  // Without an outer object the factory goes on to create a Sample, and the refusal is about the
  // interface, which Sample does not have.
  EXPECT_EQ(factory.CreateInstance(nullptr, ClassFactory::kIid, &object), kErrNoInterface);
  EXPECT_EQ(factory.CreateInstance(nullptr, ISample::kIid, nullptr), kErrPointer);
}

TEST(InprocClassFactoryTest, OutsideReferencesAndLockServerLockTheModule) {
  // The factory is a local variable, so dropping its references to zero below must not delete it;
  // they only hold and free the module lock.
  InprocClassFactory factory(&Sample::Create);
  const int32_t before = ModuleLock::Count();
  void* pointer = nullptr;
  ASSERT_EQ(factory.QueryInterface(ClassFactory::kIid, &pointer), kOk);
  EXPECT_EQ(ModuleLock::Count(), before + 1);
  static_cast<ClassFactory*>(pointer)->AddRef();
  EXPECT_EQ(ModuleLock::Count(), before + 1) << "one lock for all outside references";
  EXPECT_EQ(factory.LockServer(true), kOk);
  EXPECT_EQ(ModuleLock::Count(), before + 2);
  factory.LockServer(false);
  // The two releases match the QueryInterface and the AddRef above. The shared lock goes with the
  // last of them, while the LockServer lock was already returned separately.
  factory.Release();
  factory.Release();
  EXPECT_EQ(ModuleLock::Count(), before);
}

class InprocLoaderTest : public ::testing::Test {
 protected:
  // Stores the path under the class's server subkey, where the loader looks it up. A failed ASSERT
  // leaves only this helper, and the calling test runs on.
  void RegisterLibrary(const std::string& path) {
    const std::string key = ClassKey(kSampleClsid) + "\\" + std::string(kServerSubkey);
    ASSERT_EQ(m_store.CreateKey(kClassesRoot, key), Status::Ok);
    ASSERT_EQ(m_store.SetValue(kClassesRoot, key, "", Value::String(path)), Status::Ok);
  }
  // Fits only creations that must fail: besides returning the result, it checks that the loader
  // cleared the pointer, which starts non-null.
  Result Create() {
    void* object = reinterpret_cast<void*>(1);
    const Result result = m_loader.CreateInstance(kSampleClsid, nullptr, ISample::kIid, &object);
    EXPECT_EQ(object, nullptr);
    return result;
  }

  // The order of these members matters: the store is built from the folder and the loader from the
  // store, and they are destroyed in reverse.
  test_support::TempFolder m_temp;
  RegistryStore m_store{m_temp / "registry"};
  InprocLoader m_loader{m_store};
};

TEST_F(InprocLoaderTest, AnUnregisteredClassIsNotCreated) { EXPECT_EQ(Create(), kErrClassNotRegistered); }

TEST_F(InprocLoaderTest, ALibraryIsNeverSearchedForByARelativeName) {
  // The system's own loader would find this bare name on its search path, so a refusal shows that
  // no search was made. Creation reports the class as unregistered, while RegisterServer reports
  // the module as not found.
  RegisterLibrary("libc.so.6");
  EXPECT_EQ(Create(), kErrClassNotRegistered);
  EXPECT_EQ(m_loader.RegisterServer("libc.so.6"), kErrModuleNotFound);
}

TEST_F(InprocLoaderTest, AMissingLibraryIsReported) {
  RegisterLibrary((m_temp / "missing.so").string());
  std::string logged;
  // The sink writes into the local string logged by reference, so the previous sink must be back
  // before this test ends.
  const platform::LogSink previous = platform::SetLogSink(
      [&](std::string_view tag, std::string_view text) { logged += std::string(tag) + ": " + std::string(text); });
  EXPECT_EQ(Create(), kErrModuleNotFound);
  platform::SetLogSink(previous);
  // Position 0 means the log begins with this text; whatever reason follows it is left open.
  EXPECT_EQ(logged.find("com: cannot load " + (m_temp / "missing.so").string()), 0u) << logged;
  EXPECT_EQ(m_loader.UnregisterServer(m_temp / "missing.so"), kErrModuleNotFound);
}

}  // namespace
