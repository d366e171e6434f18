// TessalyFixture: a Direct3D configuration object over a scripted display layer, in a working
// folder of its own, for the Tessaly tests.
#pragma once

#include <string>

#include "display_config/tessaly/Direct3DCfgKRO.h"
#include "display_config/tests/FakeDisplaySystem.h"
#include "display_config/tests/ModuleFixture.h"
#include "platform/com/ComRef.h"

namespace display_config::test {

// Each test starts its object's log afresh: the object is destroyed at the end, which lets the
// next test's first create reset the log folder in its own working folder.
class TessalyFixture : public ModuleFixture {
 protected:
  using Call = FakeDisplaySystem::Call;

  ~TessalyFixture() override {
    if (m_cfg) static_cast<void>(m_cfg->hrDestroyD3dObject());
  }

  void* New() {
    void* object = nullptr;
    EXPECT_EQ(platform::com::CreateObject<Direct3DCfgKRO>(IDirect3DCfgKRO::kIid, &object, m_display),
              platform::com::kOk);
    return object;
  }
  // The object, created (its CMyD3d made) over the display as the test has set it.
  IDirect3DCfgKRO& Cfg() {
    if (!m_cfg) {
      m_cfg = platform::com::ComRef<IDirect3DCfgKRO>::Adopt(New());
      EXPECT_EQ(m_cfg->hrCreateD3dObject(), platform::com::kOk);
    }
    return *m_cfg.Get();
  }
  // The answer of a method with one out value, which must succeed.
  template <typename Value>
  Value Get(platform::com::Result (IDirect3DCfgKRO::*method)(Value*)) {
    Value value{};
    EXPECT_EQ((Cfg().*method)(&value), platform::com::kOk);
    return value;
  }
  const RenderOption* OptionAt(int32_t index) {
    RenderOption* option = nullptr;
    EXPECT_EQ(Cfg().lproGetPtrROptionByIndex(index, &option), platform::com::kOk);
    return option;
  }
  std::string LastError() {
    const char* text = nullptr;
    EXPECT_EQ(Cfg().lpszGetLastError(&text), platform::com::kOk);
    return text;
  }
  std::string Saved(const char* name = "D3DCfg.txt") {
    EXPECT_EQ(Cfg().hrSaveConfigToFile(name), platform::com::kOk);
    return ReadText(Work() / name);
  }

  FakeDisplaySystem m_display;
  platform::com::ComRef<IDirect3DCfgKRO> m_cfg;
};

}  // namespace display_config::test
