// Tests of the chooser object: module creation, the sheet around the modules' copies in memory,
// render options and default sizes, and the choice and screen files; with in-process modules (a
// Direct3D module on a scripted display) and once through the built libraries.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "display_config/lumora/OpenGLCfg.h"
#include "display_config/modeprobe/ChooseModeprobeKRO.h"
#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/tessaly/Direct3DCfgKRO.h"
#include "display_config/tests/FakeDisplaySystem.h"
#include "display_config/tests/ModuleFixture.h"
#include "display_config/tests/RecordingGlideRuntime.h"
#include "display_config/tests/RecordingTestDisplay.h"
#include "display_config/voxine/Voxine.h"
#include "platform/com/InprocLoader.h"

namespace {

using namespace display_config;
using display_config::test::FakeDisplaySystem;
using display_config::test::RecordingTestDisplay;
using platform::Guid;
using platform::com::ComRef;
using platform::com::kFalse;
using platform::com::kOk;
using platform::com::Result;
using platform::ui::DialogResult;
namespace stdfs = std::filesystem;

// Modules made in this process (the Direct3D ones on a scripted display) and kept by the test
// too; the sheet run by the test's script.
class ServicesDouble final : public ChooserServices {
 public:
  // Stands in for creation by class id: each known id gets an object built in this process over
  // the fake display or runtime, and an unknown id keeps the not-registered result. A module class
  // used by a new test needs its own line here.
  Result CreateModule(const Guid& clsid, const Guid& iid, void** object) override {
    Result result = platform::com::kErrClassNotRegistered;
    if (clsid == kClsidDirect3DCfgKRO) result = platform::com::CreateObject<Direct3DCfgKRO>(iid, object, display);
    if (clsid == kClsidVoxine) result = platform::com::CreateObject<Voxine>(iid, object, glide);
    if (clsid == kClsidOpenGLCfg) result = OpenGLCfg::Create(iid, object);
    // The reference returned in `object` belongs to the caller, so the test takes one of its own
    // instead of adopting that one. Failed creations are not recorded, which keeps the list's
    // indexes equal to the order of successful creations.
    if (result == kOk) created.push_back(ComRef<platform::com::Unknown>(static_cast<platform::com::Unknown*>(*object)));
    return result;
  }
  DialogResult RunSheet(CDiagModeprobeKRO& sheet) override {
    // The count rises even when no script is set, so a test can tell a sheet that was cancelled
    // from one that never ran.
    ++sheetsRun;
    return script ? script(sheet) : DialogResult::Cancel;
  }
  platform::display::DesktopMode Desktop() override { return {1024, 768, 32}; }
  TestDisplay& Display() override { return tests; }

  FakeDisplaySystem& display;
  display_config::test::RecordingGlideRuntime& glide;
  RecordingTestDisplay tests;
  std::function<DialogResult(CDiagModeprobeKRO&)> script;
  std::vector<ComRef<platform::com::Unknown>> created;
  int sheetsRun = 0;

  ServicesDouble(FakeDisplaySystem& fake, display_config::test::RecordingGlideRuntime& runtime)
      : display(fake), glide(runtime) {}
};

class ChooseModeprobeTest : public display_config::test::ModuleFixture {
 protected:
  ChooseModeprobeTest() {
    m_glide.boards = 0;
    auto services = std::make_unique<ServicesDouble>(m_display, m_glide);
    // The raw pointer is taken before the services move into the chooser. The chooser owns them
    // from then on, so m_services is usable only while m_chooser lives.
    m_services = services.get();
    void* object = nullptr;
    EXPECT_EQ(platform::com::CreateObject<ChooseModeprobeKRO>(IChooseModeprobeKRO::kIid, &object, std::move(services)),
              kOk);
    m_chooser = ComRef<IChooseModeprobeKRO>::Adopt(object);
  }
  // The created module at `index` (in creation order) as `Interface`.
  template <typename Interface>
  ComRef<Interface> Created(size_t index) {
    // A module without the asked interface gives an empty reference, which SaveAll uses to tell
    // the kinds apart. An index beyond the created modules throws from at() and fails the test.
    return m_services->created.at(index).As<Interface>();
  }
  // Every created module's configuration written into `folder`, each file named after its order.
  std::map<std::string, std::string> SaveAll(const char* folder) {
    stdfs::create_directories(Work() / folder);
    std::map<std::string, std::string> texts;
    for (size_t i = 0; i < m_services->created.size(); ++i) {
      const std::string name = std::string(folder) + "/" + std::to_string(i) + ".txt";
      // Starts as a failure, so a module that offers none of the three interfaces is reported by
      // the check below.
      Result saved = kFalse;
      if (auto d3d = Created<IDirect3DCfgKRO>(i)) saved = d3d->hrSaveConfigToFile(name.c_str());
      if (auto glide = Created<IGlideCfgKRO>(i)) saved = glide->hrSaveConfigToFile(name.c_str());
      if (auto openGL = Created<IOpenGLCfg>(i)) saved = openGL->hrSaveConfigToFile(name.c_str());
      EXPECT_EQ(saved, kOk) << name;
      // The key is the module's index without the folder, so maps saved into different folders can
      // be compared directly.
      texts[std::to_string(i)] = ReadText(Work() / name);
    }
    return texts;
  }

  // Members are destroyed in reverse order, so the chooser and its services go before the display
  // and the runtime they refer to. Keep m_chooser declared after both.
  FakeDisplaySystem m_display;
  display_config::test::RecordingGlideRuntime m_glide;
  ServicesDouble* m_services = nullptr;
  ComRef<IChooseModeprobeKRO> m_chooser;
};

TEST_F(ChooseModeprobeTest, ShowingTheSheetBeforeInitialisingAnswersFalseWithoutASheet) {
  // The refusal has to come before RunSheet, which the count of 0 proves. The log folder is
  // expected to exist all the same.
  EXPECT_EQ(m_chooser->hrShowDialog(), kFalse);
  EXPECT_EQ(m_services->sheetsRun, 0);
  EXPECT_TRUE(stdfs::exists(Work() / "LOGS" / "Modeprobe"));
}

TEST_F(ChooseModeprobeTest, AGlideChoiceWithoutAGlideObjectIsKeptAndSavedAlone) {
  // No Glide module is made, so loading the choice GLIDE fails. The choice itself is still
  // remembered: the save writes GLIDE to the choice file and no module record beside it.
  ASSERT_EQ(m_chooser->hrInitialize(kInterfaceDirect3D | kInterfaceOpenGL), kOk);
  WriteWork("Config.txt", "GLIDE");
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Config.txt"), kFalse);
  ASSERT_EQ(m_chooser->hrSaveConfigToFile("Saved.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "Saved.txt"), "GLIDE");
  EXPECT_FALSE(stdfs::exists(Work() / "GlideCfg.txt"));
  EXPECT_FALSE(stdfs::exists(Work() / "D3DCfg.txt"));
  EXPECT_FALSE(stdfs::exists(Work() / "OpenCfg.txt"));
}

TEST_F(ChooseModeprobeTest, CancelRestoresEveryModuleButKeepsTheInterfaceChosenOnModes) {
  ASSERT_EQ(m_chooser->hrInitialize(14), kOk);
  ASSERT_EQ(m_services->created.size(), 3u);
  ASSERT_EQ(m_chooser->hrAddRenderOption(3, 0, 1), kOk);
  // Taken after the render option is added, so the option is part of the state that Cancel must
  // bring back.
  const auto before = SaveAll("Before");
  // The script changes a module through each of the three pages and chooses Glide and then OpenGL
  // on the modes page. Comparing the records in the middle shows that the later match with
  // `before` is a real restore and not the result of a script that did nothing.
  m_services->script = [&](CDiagModeprobeKRO& sheet) {
    CDiagD3dKRO& direct3D = *sheet.Direct3DPage();
    direct3D.OnInitDialog();
    direct3D.SelectItem(kIdDeviceList, 1);
    direct3D.ClickCheckItem(kIdOptionList, 0, true);
    direct3D.Click(kIdWindowed);
    direct3D.MoveSlider(kIdSizeSlider, 2);
    sheet.ModesPage().OnInitDialog();
    sheet.ModesPage().Click(kIdGlide);
    sheet.GlidePage()->OnInitDialog();
    sheet.GlidePage()->SelectItem(kIdSizeList, 0);
    sheet.ModesPage().Click(kIdOpenGL);
    sheet.OpenGLPage()->OnInitDialog();
    sheet.OpenGLPage()->SelectItem(kIdSizeList, 6);
    EXPECT_NE(SaveAll("During"), before) << "the script changed the modules";
    return DialogResult::Cancel;
  };
  EXPECT_EQ(m_chooser->hrShowDialog(), kFalse);
  EXPECT_EQ(SaveAll("After"), before);
  ASSERT_EQ(m_chooser->hrSaveConfigToFile("Config.txt"), kOk);
  // The length is given because a plain literal would end at the zero byte: the file is expected
  // to hold the six letters and one zero, 7 bytes in all. It also shows that the OpenGL choice
  // outlived Cancel, although the module records went back.
  EXPECT_EQ(ReadText(Work() / "Config.txt"), std::string("OPENGL\0", 7));
  EXPECT_EQ(ReadText(Work() / "OpenCfg.txt"), before.at("2"));
}

TEST_F(ChooseModeprobeTest, OkKeepsTheChangesAndTheSetupRoadWritesTheChosenModulesFiles) {
  ASSERT_EQ(m_chooser->hrInitialize(14), kOk);
  // These four options come back as the four option lines of the saved record, in the order they
  // were added here.
  for (int32_t number : {0, 2, 3, 4}) ASSERT_EQ(m_chooser->hrAddRenderOption(number, 0, 1), kOk);
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Config.txt"), kFalse) << "no choice file yet";
  m_services->script = [](CDiagModeprobeKRO& sheet) {
    sheet.Direct3DPage()->OnInitDialog();
    // Item 3 of the size list is 1024 x 768 at 32 bits on the scripted display, as the record
    // checked below shows.
    sheet.Direct3DPage()->SelectItem(kIdSizeList, 3);
    sheet.Direct3DPage()->OnOK();
    return DialogResult::Ok;
  };
  ASSERT_EQ(m_chooser->hrShowDialog(), kOk);
  ASSERT_EQ(m_chooser->hrSaveConfigToFile("Config.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "Config.txt"), "DIRECT3D");
  EXPECT_EQ(ReadText(Work() / "D3DCfg.txt"),
            "DDrawDevice=0\r\nFullScreen=1\r\nWidth=1024\r\nHeight=768\r\nColorDepth=32\r\nD3dDriver=1\r\n"
            "NbRenderOptions=4\r\nColor model RGB=Y_N\r\nZBuffering=Y_N\r\nGouraud=Y_N\r\nTexturing=Y_N\r\n");
  ASSERT_EQ(m_chooser->hrRelease(), kOk);
  ASSERT_EQ(m_chooser->hrInitialize(kInterfaceDirect3D), kOk);
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Config.txt"), kOk);
  int32_t width = 0;
  // The first initialisation made modules 0 to 2. The test's own references keep them in the list
  // after hrRelease, so the Direct3D object made by the second one is at index 3.
  ASSERT_EQ(Created<IDirect3DCfgKRO>(3)->dwGetDrawingWidth(&width), kOk);
  EXPECT_EQ(width, 1024) << "the new object loaded the saved record";
}

TEST_F(ChooseModeprobeTest, RenderOptionsGoToEveryDirect3DObjectAndDefaultSizesToEveryModule) {
  ASSERT_EQ(m_chooser->hrInitialize(kInterfaceGlide | kInterfaceOpenGL), kOk);
  EXPECT_EQ(m_chooser->hrAddRenderOption(2, 1, 1), kOk) << "no Direct3D object: nothing to do";
  // A second initialisation without a release adds to the modules already there. Glide and OpenGL
  // stay at 0 and 1, and the three Direct3D objects follow at 2 to 4, which is why the loop below
  // starts at 2.
  ASSERT_EQ(m_chooser->hrInitialize(kInterfaceDirect3DPair | kInterfaceDirect3D), kOk);
  ASSERT_EQ(m_services->created.size(), 5u);
  ASSERT_EQ(m_chooser->hrAddRenderOption(2, 1, 1), kOk);
  ASSERT_EQ(m_chooser->hrSetDefaultMode(640, 480), kOk);
  for (size_t i = 2; i < 5; ++i) {
    const auto d3d = Created<IDirect3DCfgKRO>(i);
    int32_t count = 0;
    // The -1 here and for the mode is a value no correct answer gives, so a getter that leaves its
    // out value untouched fails the checks.
    int32_t windowed = -1;
    int16_t mode = -1;
    ASSERT_EQ(d3d->dwGetNbRenderOptions(&count), kOk);
    ASSERT_EQ(d3d->boCurrScreenWindowed(&windowed), kOk);
    ASSERT_EQ(d3d->bGetCurrDDrawMode(&mode), kOk);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(windowed, 0);
    EXPECT_EQ(mode, 0) << "640 x 480 x 16";
  }
  int32_t width = 0;
  int32_t windowed = -1;
  const auto openGL = Created<IOpenGLCfg>(1);
  ASSERT_EQ(openGL->dwGetDrawingWidth(&width), kOk);
  ASSERT_EQ(openGL->boCurrScreenWindowed(&windowed), kOk);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(windowed, 0);
}

TEST_F(ChooseModeprobeTest, TheDirect3DPairLoadsTrueWhenEitherRecordLoadsAndASaveThatCannotBeMadeWritesNothing) {
  ASSERT_EQ(m_chooser->hrInitialize(kInterfaceDirect3DPair), kOk);
  // The choice is written in small letters on purpose: the save below must give it back in
  // capitals, which shows that it was recognised and not just copied through.
  WriteWork("Config.txt", "direct3dpro");
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Config.txt"), kFalse) << "neither record exists";
  ASSERT_EQ(m_chooser->hrSaveConfigToFile("Config.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "Config.txt"), "DIRECT3DPRO");
  ASSERT_TRUE(stdfs::exists(Work() / "FullCfg.txt"));
  ASSERT_TRUE(stdfs::exists(Work() / "WindCfg.txt"));
  // With only FullCfg.txt left, one half of the pair loads and the other fails, and the whole must
  // still answer kOk.
  stdfs::remove(Work() / "WindCfg.txt");
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Config.txt"), kOk);
  // Removed so that its return would betray a module save. The choice file points into a folder
  // that does not exist, so its write fails, and no module record may be written after that.
  stdfs::remove(Work() / "FullCfg.txt");
  EXPECT_EQ(m_chooser->hrSaveConfigToFile("Missing/Config.txt"), kFalse);
  EXPECT_FALSE(stdfs::exists(Work() / "FullCfg.txt")) << "no module saved either";
  EXPECT_EQ(m_chooser->hrLoadConfigFromFile("Missing.txt"), kFalse);
}

// The chooser and its modules from the built libraries, on a machine without a display: the
// sheet cannot be shown and counts as cancelled.
TEST_F(ChooseModeprobeTest, TheBuiltChooserCreatesTheBuiltModulesByClassId) {
  // Declared before the chooser and so destroyed after it, which lets the chooser's last release
  // run while the loader still exists.
  platform::com::InprocLoader loader;
  for (const stdfs::path& library : {display_config::test::kModeprobeLibrary, display_config::test::kTessalyLibrary,
                                     display_config::test::kVoxineLibrary, display_config::test::kLumoraLibrary})
    ASSERT_EQ(loader.RegisterServer(stdfs::absolute(library)), kOk) << library;
  void* object = nullptr;
  ASSERT_EQ(loader.CreateInstance(kClsidChooseModeprobeKRO, nullptr, IChooseModeprobeKRO::kIid, &object), kOk);
  const auto chooser = ComRef<IChooseModeprobeKRO>::Adopt(object);
  ASSERT_EQ(chooser->hrInitialize(14), kOk);
  ASSERT_EQ(chooser->hrSetDefaultMode(800, 600), kOk);
  EXPECT_EQ(chooser->hrShowDialog(), kFalse);
  WriteWork("Config.txt", "OPENGL");
  // The load fails for want of a module record, but the OPENGL choice is kept. The save that
  // follows therefore writes OpenCfg.txt with the 800 x 600 default set above, and the same load
  // then succeeds.
  ASSERT_EQ(chooser->hrLoadConfigFromFile("Config.txt"), kFalse) << "no OpenCfg.txt yet";
  ASSERT_EQ(chooser->hrSaveConfigToFile("Config.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "OpenCfg.txt"), "FullScreen=1\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n");
  EXPECT_EQ(chooser->hrLoadConfigFromFile("Config.txt"), kOk);
  ASSERT_EQ(chooser->hrRelease(), kOk);
}

}  // namespace
