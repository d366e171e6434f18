// Tests of the OpenGL configuration class: its answers once created, the "OpenCfg.txt" it writes
// and reads back, its no-op test steps and its log folder reset.
#include <gtest/gtest.h>

#include <fstream>

#include "display_config/lumora/OpenGLCfg.h"
#include "display_config/tests/ModuleFixture.h"
#include "display_config/tests/ModuleObject.h"

namespace {

using namespace display_config;
using namespace platform::com;
using display_config::test::ModuleObject;
namespace stdfs = std::filesystem;

// Drives the configuration class through IOpenGLCfg, mostly with the class linked into the test
// and once through a copy of the built library. The fixture's temporary working folder receives
// the relative file names, so each test starts without a saved record or logs. This text is the
// exact record expected from an untouched configuration, CRLF line ends included.
constexpr std::string_view kDefaultRecord = "FullScreen=0\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n";

class OpenGLCfgTest : public display_config::test::ModuleFixture {
 protected:
  static void* New() {
    // Stays null if creation fails, which ModuleObject accepts.
    void* object = nullptr;
    EXPECT_EQ(OpenGLCfg::Create(IOpenGLCfg::kIid, &object), kOk);
    return object;
  }
  // Hides the base class's Get and forwards to it for m_cfg; without the qualified name the call
  // would find this overload again.
  int32_t Get(Result (IOpenGLCfg::*method)(int32_t*)) { return ModuleFixture::Get(*m_cfg.operator->(), method); }

  // Built after the base class, so the object is created with the temporary folder in place, and
  // released before that folder is left.
  ModuleObject<IOpenGLCfg> m_cfg{New()};
};

TEST_F(OpenGLCfgTest, ANewObjectSavesTheFourLinesOfWindowed800x600x16) {
  ASSERT_EQ(m_cfg->hrCreateOpenGLObject(), kOk);
  EXPECT_EQ(Get(&IOpenGLCfg::dwGetDrawingWidth), 800);
  EXPECT_EQ(Get(&IOpenGLCfg::dwGetDrawingHeight), 600);
  EXPECT_EQ(Get(&IOpenGLCfg::boCurrScreenWindowed), 1);
  EXPECT_EQ(Get(&IOpenGLCfg::boWindowedSupported), 1);
  EXPECT_EQ(Get(&IOpenGLCfg::boOkOpenGL), 1);
  ASSERT_EQ(m_cfg->hrSaveConfigToFile("OpenCfg.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "OpenCfg.txt"), kDefaultRecord);
}

TEST_F(OpenGLCfgTest, TheTestStepsSucceedWithoutAWindow) {
  ASSERT_EQ(m_cfg->hrCreateOpenGLObject(), kOk);
  EXPECT_EQ(m_cfg->hrActivate(), kOk);
  EXPECT_EQ(m_cfg->hrClearBack(), kOk);
  EXPECT_EQ(m_cfg->hrFlip(), kOk);
  EXPECT_EQ(m_cfg->hrDeactivate(), kOk);
  // Setting a handle afterwards must not change the outcome, so hrActivate is tried again with one
  // that belongs to no window made here.
  EXPECT_EQ(m_cfg->hrSetWinHandle(0x1234), kOk);
  EXPECT_EQ(m_cfg->hrActivate(), kOk);
}

TEST_F(OpenGLCfgTest, ALoadedDepthIsWrittenBackAndNeverChangedOtherwise) {
  // The lines end in LF alone while the saved ones end in CRLF, so the reader has to accept both.
  // Depth 24 differs from the default 16, so finding it in the saved file shows that it was loaded
  // and kept.
  WriteWork("OpenCfg.txt", "FullScreen=1\nWidth=1024\nHeight=768\nColorDepth=24\n");
  EXPECT_EQ(m_cfg->hrLoadConfigFromFile("OpenCfg.txt"), kOk) << "loading creates the configuration";
  EXPECT_EQ(Get(&IOpenGLCfg::boCurrScreenWindowed), 0);
  ASSERT_EQ(m_cfg->hrSetWindowedScreen(640, 480), kOk);
  ASSERT_EQ(m_cfg->hrSaveConfigToFile("OpenCfg.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "OpenCfg.txt"), "FullScreen=0\r\nWidth=640\r\nHeight=480\r\nColorDepth=24\r\n");
}

// A copy of the built library under another name is a library of its own, loaded fresh, so its
// first create is the first of the process for that library.
TEST_F(OpenGLCfgTest, OnlyTheFirstCreateOfTheLibraryResetsItsLogFolder) {
  const stdfs::path copy = m_temp / "liblumora-copy.so";
  stdfs::copy_file(display_config::test::kLumoraLibrary, copy);
  void* library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  const stdfs::path logs = Work() / "Logs" / "OpenGL";
  stdfs::create_directories(logs);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // first create.
  std::ofstream(logs / "old.LOG") << "x";
  {
    // Both objects live in an inner scope because their code is in the library: they must be
    // released before dlclose.
    ModuleObject<IOpenGLCfg> first(display_config::test::CreateFromLibrary<IOpenGLCfg>(library, kClsidOpenGLCfg));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hrCreateOpenGLObject(), kOk);
    EXPECT_FALSE(stdfs::exists(logs / "old.LOG"));
    std::ofstream(logs / "new.LOG") << "x";
    ModuleObject<IOpenGLCfg> second(display_config::test::CreateFromLibrary<IOpenGLCfg>(library, kClsidOpenGLCfg));
    // Loading creates the configuration too, so this is the library's second create. The answer is
    // kFalse because the work folder holds no OpenCfg.txt.
    EXPECT_EQ(second->hrLoadConfigFromFile("OpenCfg.txt"), kFalse);
    EXPECT_TRUE(stdfs::exists(logs / "new.LOG"));
  }
  ::dlclose(library);
}

}  // namespace
