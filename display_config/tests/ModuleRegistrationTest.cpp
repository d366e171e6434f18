// Tests of the module frame in the built libraries: their registration in the registry store, the
// class object's refusals, the unload answer while objects live, and creation by class id.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "display_config/lumora/IOpenGLCfg.h"
#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "display_config/tessaly/IDirect3DUseKRO.h"
#include "display_config/tests/ModuleFixture.h"
#include "display_config/voxine/IGlideCfgKRO.h"
#include "platform/com/InprocLoader.h"

namespace {

using namespace platform::com;
using display_config::test::ModuleFixture;
using platform::Guid;
using platform::GuidOf;
using platform::registry::RegistryStore;
using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;
namespace stdfs = std::filesystem;

// Runs the same checks against three built module libraries, calling them only through their
// exported entry points and the interfaces these hand out. ModuleFixture points QUARNEL_REGISTRY
// at a temporary folder, the library registers itself there, and the tests read the result through
// a RegistryStore on that same folder. The unload checks depend on reference counts, so the tests
// release what they create before they expect kOk from CanUnloadNow.
struct ModuleCase {
  const char* name;
  stdfs::path library;
  Guid clsid;
  Guid iid;
  const char* progId;
  const char* independentProgId;
  const char* displayName;
  Guid libid;
  const char* typeLibraryName;
};

// The suite is instantiated from this table, so a further module needs only a row. The iid is the
// interface requested at creation; the Tessaly row asks its configuration class for
// IDirect3DUseKRO.
const ModuleCase kModules[] = {
    {"Lumora", display_config::test::kLumoraLibrary, display_config::kClsidOpenGLCfg, display_config::IOpenGLCfg::kIid,
     "Pellwyn.OpenGLCfg.1", "Pellwyn.OpenGLCfg", "OpenGLCfg Class", display_config::kLibidLumora, "LUMORALib"},
    {"Voxine", display_config::test::kVoxineLibrary, display_config::kClsidVoxine, display_config::IGlideCfgKRO::kIid,
     "Tamberlo.Voxine.1", "Tamberlo.Voxine", "VoxineClass", display_config::kLibidVoxine, "VOXINELib"},
    {"Tessaly", display_config::test::kTessalyLibrary, display_config::kClsidDirect3DCfgKRO,
     display_config::IDirect3DUseKRO::kIid, "Tamberlo.Direct3D.1", "Tamberlo.Direct3D", "Direct3DCfgKRO Class",
     display_config::kLibidTessaly, "TESSALYLib"},
};

// The largest size_t, passed to Query as its size argument so that it sets no practical limit on a
// value's length.
constexpr size_t kAnySize = SIZE_MAX;
// Another library's class: the chooser's.
constexpr Guid kChooserClsid = GuidOf("{2D1FE310-7A28-11D1-AA9C-444553540000}");

class ModuleRegistrationTest : public ModuleFixture, public ::testing::WithParamInterface<ModuleCase> {
 protected:
  // The base class is built first, so the registry variable and the working folder are already
  // switched when the library loads. RTLD_NOW makes unresolved symbols fail here instead of in a
  // later call, and RTLD_LOCAL keeps the exports, which have the same names in every module, out
  // of the global symbol scope.
  ModuleRegistrationTest() : m_library(::dlopen(GetParam().library.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~ModuleRegistrationTest() override {
    // This body runs before the base destructor, so the library is closed while the registry
    // variable still points at the temporary folder. The handle is null when loading failed, since
    // the destructor runs then too.
    if (m_library != nullptr) ::dlclose(m_library);
  }
  // A load failure is reported here because a fatal assertion cannot be used in a constructor;
  // failing in SetUp also skips the test body.
  void SetUp() override { ASSERT_NE(m_library, nullptr) << ::dlerror(); }

  // The cast checks nothing, so `Entry` has to match the signature of the function exported under
  // `name`.
  template <typename Entry>
  Entry EntryPoint(const char* name) const {
    return reinterpret_cast<Entry>(::dlsym(m_library, name));
  }
  Result Register() const { return EntryPoint<RegisterServerEntry>(kRegisterServerName)(); }
  Result Unregister() const { return EntryPoint<RegisterServerEntry>(kUnregisterServerName)(); }
  Result CanUnloadNow() const { return EntryPoint<CanUnloadNowEntry>(kCanUnloadNowName)(); }
  // The caller owns the returned reference and must release it, or the module goes on reporting
  // that it cannot unload.
  ClassFactory* Factory(const Guid& clsid, Result expected = kOk) const {
    // Starts out non-null, so a null result after a refusal shows that the entry point cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(EntryPoint<GetClassObjectEntry>(kGetClassObjectName)(&clsid, &ClassFactory::kIid, &object), expected);
    return static_cast<ClassFactory*>(object);
  }

  std::string MachineFile() const { return ReadText(m_store.FileOf(Root::Machine)); }
  bool Exists(const std::string& key) const {
    return m_store.OpenKey(Root::Machine, "Software\\Classes\\" + key) == Status::Ok;
  }
  std::string Text(const std::string& key, const std::string& name = "") const {
    return m_store.Query(Root::Machine, "Software\\Classes\\" + key, name, kAnySize).value.bytes;
  }
  std::string ClassKey() const { return "CLSID\\" + GetParam().clsid.Format(); }
  // The version 1.1 is fixed here for all modules; a type library registered under another version
  // would not be found.
  std::string TypeLibKey() const { return "TypeLib\\" + GetParam().libid.Format() + "\\1.1"; }

  void* m_library;
  // Opens the folder that QUARNEL_REGISTRY names, so what the module writes is visible here. It
  // relies on m_temp, which the base class has already built.
  RegistryStore m_store{m_temp / "registry"};
};

TEST_P(ModuleRegistrationTest, RegisteringWritesTheClassAndItsTypeLibrary) {
  const ModuleCase& module = GetParam();
  ASSERT_EQ(Register(), kOk);
  // The expected text is the absolute path with "." and ".." parts folded by text alone; symbolic
  // links are not resolved.
  const std::string path = stdfs::absolute(module.library).lexically_normal().string();
  EXPECT_EQ(Text(module.progId), module.displayName);
  EXPECT_EQ(Text(std::string(module.progId) + "\\CLSID"), module.clsid.Format());
  EXPECT_EQ(Text(module.independentProgId), module.displayName);
  EXPECT_EQ(Text(std::string(module.independentProgId) + "\\CurVer"), module.progId);
  EXPECT_EQ(Text(ClassKey()), module.displayName);
  EXPECT_EQ(Text(ClassKey() + "\\ProgID"), module.progId);
  EXPECT_EQ(Text(ClassKey() + "\\VersionIndependentProgID"), module.independentProgId);
  EXPECT_EQ(Text(ClassKey() + "\\InprocServer32"), path);
  EXPECT_EQ(Text(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Text(TypeLibKey()), module.typeLibraryName);
  EXPECT_EQ(Text(TypeLibKey() + "\\0\\linux"), path);
  EXPECT_EQ(Text(TypeLibKey() + "\\FLAGS"), "0");
  EXPECT_EQ(Text(TypeLibKey() + "\\HELPDIR"), stdfs::path(path).parent_path().string());
}

TEST_P(ModuleRegistrationTest, RegisteringTwiceGivesByteIdenticalRegistryFiles) {
  ASSERT_EQ(Register(), kOk);
  // Compares the whole file, so a second registration that added, dropped or reordered anything
  // would show.
  const std::string first = MachineFile();
  ASSERT_EQ(Register(), kOk);
  EXPECT_EQ(MachineFile(), first);
}

TEST_P(ModuleRegistrationTest, UnregisteringRemovesTheClassKeysAndKeepsTheTypeLibraryAndTheClassIdRoot) {
  // A neighbour under CLSID shows that unregistering deletes the module's own key and not the root
  // that all classes share.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\Classes\\CLSID\\{OTHER}"), Status::Ok);
  ASSERT_EQ(Register(), kOk);
  EXPECT_EQ(Unregister(), kOk);
  EXPECT_FALSE(Exists(GetParam().progId));
  EXPECT_FALSE(Exists(GetParam().independentProgId));
  EXPECT_FALSE(Exists(ClassKey()));
  EXPECT_TRUE(Exists("CLSID\\{OTHER}"));
  EXPECT_TRUE(Exists(TypeLibKey() + "\\0\\linux"));
  EXPECT_EQ(Unregister(), kOk) << "keys already missing";
}

TEST_P(ModuleRegistrationTest, TheClassObjectRefusesAnotherClassAndAggregation) {
  EXPECT_EQ(Factory(kChooserClsid, kErrClassNotAvailable), nullptr);
  ClassFactory* factory = Factory(GetParam().clsid);
  ASSERT_NE(factory, nullptr);
  void* outer = nullptr;
  // A real object serves as the outer one, so the refusal below is caused by aggregation and not
  // by a bad pointer.
  ASSERT_EQ(factory->CreateInstance(nullptr, Unknown::kIid, &outer), kOk);
  // Non-null beforehand, so the null check after the refusal proves that CreateInstance wrote to
  // it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(static_cast<Unknown*>(outer), Unknown::kIid, &object), kErrNoAggregation);
  EXPECT_EQ(object, nullptr);
  static_cast<Unknown*>(outer)->Release();
  factory->Release();
}

TEST_P(ModuleRegistrationTest, TheModuleCannotUnloadWhileAnObjectOrALockLives) {
  EXPECT_EQ(CanUnloadNow(), kOk);
  ClassFactory* factory = Factory(GetParam().clsid);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(CanUnloadNow(), kFalse) << "a held class object";
  void* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, GetParam().iid, &object), kOk);
  // The lock is taken before the class object goes, so that the object and the lock are all that
  // hold the module. Releasing the object then leaves the lock as the sole reason for kFalse.
  factory->LockServer(true);
  factory->Release();
  EXPECT_EQ(CanUnloadNow(), kFalse) << "a living object and a lock";
  static_cast<Unknown*>(object)->Release();
  EXPECT_EQ(CanUnloadNow(), kFalse) << "a lock";
  // The class object that took the lock is gone, so the lock has to be counted for the module: one
  // taken through the first class object is undone through another.
  ClassFactory* again = Factory(GetParam().clsid);
  again->LockServer(false);
  again->Release();
  EXPECT_EQ(CanUnloadNow(), kOk);
}

TEST_P(ModuleRegistrationTest, TheClassIsCreatedByItsIdFromTheRegisteredLibrary) {
  InprocLoader loader(m_store);
  void* object = nullptr;
  // The fixture already has the library open, so this failure shows that the loader goes by the
  // registry and not by what is loaded.
  EXPECT_EQ(loader.CreateInstance(GetParam().clsid, nullptr, GetParam().iid, &object), kErrClassNotRegistered);
  ASSERT_EQ(loader.RegisterServer(stdfs::absolute(GetParam().library)), kOk);
  ASSERT_EQ(loader.CreateInstance(GetParam().clsid, nullptr, GetParam().iid, &object), kOk);
  ASSERT_NE(object, nullptr);
  void* unknown = nullptr;
  EXPECT_EQ(static_cast<Unknown*>(object)->QueryInterface(Unknown::kIid, &unknown), kOk);
  // Gives back only the reference that QueryInterface added; the one from creation still keeps the
  // module busy for the next check.
  static_cast<Unknown*>(unknown)->Release();
  // Asked through the fixture's own handle. Opening the same file again yields the library already
  // loaded, so this sees the object that the loader made.
  EXPECT_EQ(CanUnloadNow(), kFalse);
  static_cast<Unknown*>(object)->Release();
  EXPECT_EQ(CanUnloadNow(), kOk);
  EXPECT_EQ(loader.UnregisterServer(stdfs::absolute(GetParam().library)), kOk);
  EXPECT_EQ(loader.CreateInstance(GetParam().clsid, nullptr, GetParam().iid, &object), kErrClassNotRegistered);
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleRegistrationTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

}  // namespace
