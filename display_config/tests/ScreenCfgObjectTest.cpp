// Tests of what the OpenGL and Glide configuration classes share, run on both: answers before
// creation, loading short or missing records, saves that cannot be created, and the copy in memory.
#include <gtest/gtest.h>

#include <functional>

#include "display_config/lumora/OpenGLCfg.h"
#include "display_config/tests/ModuleFixture.h"
#include "display_config/tests/ModuleObject.h"
#include "display_config/tests/RecordingGlideRuntime.h"
#include "display_config/voxine/Voxine.h"

namespace {

using namespace display_config;
using namespace platform::com;
using display_config::test::ModuleObject;
using display_config::test::RecordingGlideRuntime;
namespace stdfs = std::filesystem;

// Runs one set of test bodies against two configuration classes whose creation and check methods
// have different names. Two traits structs hide those differences, and the fixture uses the
// current one to make a fresh object for each test. That object starts without a configuration; a
// create call or a load makes one. After that the tests judge its state mainly by saving it to a
// file and comparing the whole text, so a wrong value in any field of the record shows up.
struct LumoraClass {
  using Interface = IOpenGLCfg;
  // The whole text is compared, so line order, the CRLF endings and the last line's ending are
  // part of the expectation. This class starts windowed, the other one full screen.
  static constexpr const char* kDefaultRecord = "FullScreen=0\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n";
  // The runtime parameter is unused and unnamed; it is there so that the fixture can call both
  // structs' New in the same way.
  static Result New(RecordingGlideRuntime&, void** object) { return OpenGLCfg::Create(IOpenGLCfg::kIid, object); }
  static Result CreateConfig(IOpenGLCfg& object) { return object.hrCreateOpenGLObject(); }
  static Result Check(IOpenGLCfg& object, int32_t* ok) { return object.boOkOpenGL(ok); }
};

// This object is built on the fixture's recording runtime, so what it asks of Glide can be read
// back from `calls`.
struct VoxineClass {
  using Interface = IGlideCfgKRO;
  static constexpr const char* kDefaultRecord = "FullScreen=1\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n";
  static Result New(RecordingGlideRuntime& runtime, void** object) {
    return CreateObject<Voxine>(IGlideCfgKRO::kIid, object, runtime);
  }
  static Result CreateConfig(IGlideCfgKRO& object) { return object.hrCreateGlideObject(); }
  static Result Check(IGlideCfgKRO& object, int32_t* ok) { return object.boOk3DFX(ok); }
};

// Class is one of the traits structs. Because the base class depends on it, the test bodies must
// reach fixture members through `this->`.
template <typename Class>
class ScreenCfgObjectTest : public display_config::test::ModuleFixture {
 protected:
  using Interface = typename Class::Interface;

  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // It runs while the fixture's members are being initialised, before any test body.
  void* New() {
    void* object = nullptr;
    EXPECT_EQ(Class::New(m_runtime, &object), kOk);
    return object;
  }
  Interface& Object() { return *m_object.operator->(); }
  // Saves under a relative name and reads from Work(), so it relies on relative names resolving
  // there. It needs a configuration: without one the save answers kFalse and the expectation
  // fails.
  std::string SavedRecord() {
    EXPECT_EQ(Object().hrSaveConfigToFile("Saved.txt"), kOk);
    return ReadText(Work() / "Saved.txt");
  }

  // Must stay declared before m_object, whose initialiser calls New() and passes this runtime on.
  // Members are destroyed in reverse order, so the runtime also outlives the object that refers to
  // it.
  RecordingGlideRuntime m_runtime;
  ModuleObject<Interface> m_object{New()};
};

using Classes = ::testing::Types<LumoraClass, VoxineClass>;
TYPED_TEST_SUITE(ScreenCfgObjectTest, Classes);

TYPED_TEST(ScreenCfgObjectTest, BeforeCreationEveryMethodButCreateAndLoadAnswersFalse) {
  using Interface = typename TypeParam::Interface;
  // A marker that no method should overwrite: the getters and the check share it, and it must
  // still be -99 after the whole table has run.
  int32_t out = -99;
  // Create and load are left out because each of them makes the configuration, which would change
  // the answer of every row after it.
  const std::vector<std::pair<const char*, std::function<Result(Interface&)>>> calls = {
      {"dwGetDrawingWidth", [&](Interface& c) { return c.dwGetDrawingWidth(&out); }},
      {"dwGetDrawingHeight", [&](Interface& c) { return c.dwGetDrawingHeight(&out); }},
      {"boWindowedSupported", [&](Interface& c) { return c.boWindowedSupported(&out); }},
      {"boCurrScreenWindowed", [&](Interface& c) { return c.boCurrScreenWindowed(&out); }},
      {"hrSetFullScreen", [](Interface& c) { return c.hrSetFullScreen(640, 480); }},
      {"hrSetWindowedScreen", [](Interface& c) { return c.hrSetWindowedScreen(640, 480); }},
      {"check", [&](Interface& c) { return TypeParam::Check(c, &out); }},
      {"hrSaveConfigToMem", [](Interface& c) { return c.hrSaveConfigToMem(); }},
      {"hrRestoreConfigFromMem", [](Interface& c) { return c.hrRestoreConfigFromMem(); }},
      {"hrSaveConfigToFile", [](Interface& c) { return c.hrSaveConfigToFile("Saved.txt"); }},
      {"hrSetWinHandle", [](Interface& c) { return c.hrSetWinHandle(5); }},
      {"hrActivate", [](Interface& c) { return c.hrActivate(); }},
      {"hrDeactivate", [](Interface& c) { return c.hrDeactivate(); }},
      {"hrClearBack", [](Interface& c) { return c.hrClearBack(); }},
      {"hrFlip", [](Interface& c) { return c.hrFlip(); }},
  };
  for (const auto& [name, call] : calls) {
    // Adds the row's name to a failure message, which would otherwise not tell which method
    // answered wrongly.
    SCOPED_TRACE(name);
    EXPECT_EQ(call(this->Object()), kFalse);
  }
  EXPECT_EQ(out, -99);
  EXPECT_FALSE(stdfs::exists(this->Work() / "Saved.txt"));
  // Covers construction too: making the object must not touch the runtime either.
  EXPECT_TRUE(this->m_runtime.calls.empty());
  EXPECT_EQ(TypeParam::CreateConfig(this->Object()), kOk);
  EXPECT_EQ(TypeParam::CreateConfig(this->Object()), kOk) << "a second create keeps the configuration";
  EXPECT_EQ(this->SavedRecord(), TypeParam::kDefaultRecord);
}

// The load answers kFalse for want of the ColorDepth line, yet the three values read before that
// are kept and the depth stays at the default 16. For the Glide class FullScreen also goes from 1
// to 0; the OpenGL class is already at 0, so only its size shows the change.
TYPED_TEST(ScreenCfgObjectTest, AThreeLineRecordFailsToLoadButChangesScreenAndSize) {
  this->WriteWork("Cfg.txt", "FullScreen=0\r\nWidth=1024\r\nHeight=768\r\n");
  EXPECT_EQ(this->Object().hrLoadConfigFromFile("Cfg.txt"), kFalse);
  EXPECT_EQ(this->SavedRecord(), "FullScreen=0\r\nWidth=1024\r\nHeight=768\r\nColorDepth=16\r\n");
}

// No create call comes first. The save inside SavedRecord would answer kFalse without a
// configuration, so its success proves that the failed load made one, filled with defaults.
TYPED_TEST(ScreenCfgObjectTest, AMissingFileFailsToLoadAndChangesNothing) {
  EXPECT_EQ(this->Object().hrLoadConfigFromFile("Cfg.txt"), kFalse);
  EXPECT_EQ(this->SavedRecord(), TypeParam::kDefaultRecord) << "loading created the configuration";
}

TYPED_TEST(ScreenCfgObjectTest, ASaveWhoseFileCannotBeCreatedWritesNothing) {
  ASSERT_EQ(TypeParam::CreateConfig(this->Object()), kOk);
  // The folder does not exist, and a save must not create it.
  EXPECT_EQ(this->Object().hrSaveConfigToFile("missing\\Cfg.txt"), kFalse);
  EXPECT_FALSE(stdfs::exists(this->Work() / "missing"));
  // Null arguments get kErrPointer, distinct from the kFalse of a failed operation. The
  // configuration exists here, so a missing one cannot be the cause.
  EXPECT_EQ(this->Object().hrSaveConfigToFile(nullptr), kErrPointer);
  EXPECT_EQ(this->Object().hrLoadConfigFromFile(nullptr), kErrPointer);
  EXPECT_EQ(this->Object().dwGetDrawingWidth(nullptr), kErrPointer);
}

// Goes from 800 x 600 to a 640 x 480 window and back. The intermediate getters prove that the
// state really changed before the restore. The OpenGL class starts windowed, so the return of the
// screen kind is shown by the Glide class alone.
TYPED_TEST(ScreenCfgObjectTest, TheCopyInMemoryRestoresSizeAndScreenKind) {
  ASSERT_EQ(TypeParam::CreateConfig(this->Object()), kOk);
  ASSERT_EQ(this->Object().hrSaveConfigToMem(), kOk);
  ASSERT_EQ(this->Object().hrSetWindowedScreen(640, 480), kOk);
  EXPECT_EQ(this->Get(this->Object(), &TypeParam::Interface::dwGetDrawingWidth), 640);
  EXPECT_EQ(this->Get(this->Object(), &TypeParam::Interface::boCurrScreenWindowed), 1);
  ASSERT_EQ(this->Object().hrRestoreConfigFromMem(), kOk);
  EXPECT_EQ(this->SavedRecord(), TypeParam::kDefaultRecord);
}

}  // namespace
