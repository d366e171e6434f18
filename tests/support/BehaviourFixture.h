// BehaviourFixture: test doubles and the fixture of the behaviour, game-object and sender tests: a temporary base
// folder with its catalogues, the message groups, an object factory and category folders, and
// stand-ins for the 3-D engine's frames and graphics objects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/io/CChunkStream.h"
#include "framework/io/CDataFolder.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/services/SceneLinks.h"
#include "tests/support/TempFolder.h"

namespace behaviour_test {

namespace stdfs = std::filesystem;
using framework::CVect3;

// A behaviour kind that counts its starts, resets and steps. Start answers startResult.
class CountingBhv : public CBhv {
 public:
  CountingBhv() { SetAnyHost(true); }
  bool Start() override {
    ++starts;
    CBhv::Start();
    return startResult;
  }
  bool Reset() override {
    ++resets;
    return CBhv::Reset();
  }
  int Process() override {
    ++steps;
    return 1;
  }

  int starts = 0;
  int resets = 0;
  int steps = 0;
  bool startResult = true;
};

// A kind meant only for hosts of one class.
class PickyBhv : public CBhv {
 public:
  explicit PickyBhv(std::uint32_t hostClass) { AcceptHostClass(hostClass); }
};

// Records with the 3-D engine's ids, so the stand-ins below are taken for the real kinds.
inline const CNodClassRecord* FrameRecord() {
  static CNodClassRecord record{"CRepere", framework::ClassIdOf("CRepere"), nullptr, &CObjBhv::ClassRecord, nullptr};
  return &record;
}
inline const CNodClassRecord* GraphicRecord() {
  static CNodClassRecord record{"CObjGFX", framework::ClassIdOf("CObjGFX"), nullptr, &CObjBhv::ClassRecord, nullptr};
  return &record;
}

// A frame of reference keeping its position, angles and a box, holding one reference on its
// attached object as the real frame does.
class FakeFrame : public CObjBhv, public framework::FrameLink {
 public:
  ~FakeFrame() override { SetAttachedObject(nullptr); }
  const CNodClassRecord* GetClassRecord() const override { return FrameRecord(); }

  CObjQRN* GetAttachedObject() override { return attached; }
  void SetAttachedObject(CObjQRN* object) override {
    if (object == attached) {
      return;
    }
    CObjQRN* previous = attached;
    attached = object;
    if (previous != nullptr) {
      previous->Release();
    }
    if (object != nullptr) {
      object->AttachToFrame(this);
    }
  }
  void GetPosition(CVect3* out, framework::FrameReference) override { *out = position; }
  void SetPosition(const CVect3& p, framework::FrameReference, bool) override { position = p; }
  void GetAngles(CVect3* out, int) override { *out = angles; }
  void SetAngles(float x, float y, float z, int, bool) override { angles = CVect3(x, y, z); }
  void SetAnglesVec(const CVect3* a, int, bool) override { angles = *a; }
  bool GetBoundingBox(CVect3* min, CVect3* max, int mode) override {
    if (attached != nullptr) {
      return attached->GetBoundingBox(min, max, mode);
    }
    *min = boxMin;
    *max = boxMax;
    return hasBox;
  }

  CObjQRN* attached = nullptr;
  CVect3 position;
  CVect3 angles;
  CVect3 boxMin;
  CVect3 boxMax;
  bool hasBox = false;
};

// A graphics object with a scale, a box and a "TGFX" chunk of its own holding its quality.
class FakeGraphic : public CObjBhv, public framework::GraphicLink {
 public:
  const CNodClassRecord* GetClassRecord() const override { return GraphicRecord(); }

  void AttachToFrame(framework::FrameLink* f) override {
    frame = f;
    ++attaches;
  }
  void DetachFromFrame(framework::FrameLink*) override {
    frame = nullptr;
    ++detaches;
  }
  void SetScale(const CVect3& s) override { scale = s; }
  void GetScale(CVect3* out) override { *out = scale; }
  bool GetBoundingBox(CVect3* min, CVect3* max, int) override {
    *min = boxMin;
    *max = boxMax;
    return hasBox;
  }
  bool HasVisiblePart() override { return visiblePart; }
  void SetQuality(int level) override { quality = level; }
  bool Draw() override {
    ++draws;
    return true;
  }
  void SetVisible(bool visible, int) override { shown = visible; }
  std::uint32_t WriteChunk() override;
  std::uint32_t ReadChunk() override;

  framework::FrameLink* frame = nullptr;
  CVect3 scale{1, 1, 1};
  CVect3 boxMin;
  CVect3 boxMax;
  bool hasBox = true;
  bool visiblePart = true;
  int quality = 0;
  int draws = 0;
  int attaches = 0;
  int detaches = 0;
  bool shown = true;
};

inline std::uint32_t FakeGraphic::WriteChunk() {
  if (CObjGDB::WriteChunk() != 0) {
    return 0x10010011;
  }
  framework::CChunkStream& s = *GetStream();
  const std::uint32_t start = s.GetPosition();
  s.BeginChunk("TGFX", 0);
  s.WriteU16(1);
  s.WriteI32(quality);
  s.EndChunk(start);
  return s.IsFailed() ? 0x10010011 : 0;
}

inline std::uint32_t FakeGraphic::ReadChunk() {
  if (CObjGDB::ReadChunk() != 0) {
    return 0x10010012;
  }
  framework::CChunkStream& s = *GetStream();
  framework::ChunkHeader h;
  s.ReadChunkHeader(&h);
  s.ReadVersion(&h);
  if (!s.IsFailed() && !h.HasTag("TGFX")) {
    return 0x10010013;
  }
  return s.ReadI32(quality) ? 0 : 0x10010012;
}

// The factory of the tests: class id -> maker; each made object is handed out with one
// reference, and remembered so a test can look at what a load made.
class TestFactory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t classId, CNod** out) override {
    const auto it = makers.find(classId);
    if (it == makers.end()) {
      return -1;
    }
    *out = it->second();
    (*out)->AddRef();
    made.push_back(*out);
    return 0;
  }
  std::map<std::uint32_t, std::function<CNod*()>> makers;
  std::vector<CNod*> made;
};

// The category folders of the archive manager, for the folders that exist in the base.
class TestAtomFolders : public framework::AtomFolderLink {
 public:
  bool GetAtomFolder(int category, std::string& out) override {
    const auto it = folders.find(category);
    if (it == folders.end() || !stdfs::is_directory(it->second)) {
      return false;
    }
    out = it->second;
    return true;
  }
  bool GetCompositeFolder(std::string& out) override {
    out = stdfs::is_directory("composite") ? "composite/" : "";
    return !out.empty();
  }
  std::map<int, std::string> folders{{4, "atom/behavior/"}, {9, "atom/Decors/"}};
};

// A fresh base folder as the working folder, with empty catalogues, the behaviour and scenery
// folders, the message groups, and the test factory and folders installed.
class BehaviourFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    stdfs::create_directories(m_base.Path() / "atom" / "behavior");
    stdfs::create_directories(m_base.Path() / "atom" / "Decors");
    stdfs::current_path(m_base.Path());
    framework::LoadMainCatalog("main.cat");
    framework::LoadRuntimeCatalog("Runtime.cat");
    ClearMessageGroups();
    CreateMessageGroups();
    framework::InstallObjectFactory(&factory);
    framework::InstallAtomFolders(&folders);
  }
  void TearDown() override {
    framework::InstallObjectFactory(nullptr);
    framework::InstallAtomFolders(nullptr);
    ClearMessageGroups();
    stdfs::current_path(m_previous);
    framework::GetMainCatalog().Clear();
    framework::GetRuntimeCatalog().Clear();
    framework::GetDataTreeRoot().Clear();
  }

  const stdfs::path& Base() const { return m_base.Path(); }

  TestFactory factory;
  TestAtomFolders folders;

 private:
  test_support::TempFolder m_base;
  stdfs::path m_previous;
};

// A behaviour made as the factory makes one: with one reference for the owner to take over.
template <class T, class... Args>
T* MadeWithReference(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  object->AddRef();
  return object;
}

}  // namespace behaviour_test
