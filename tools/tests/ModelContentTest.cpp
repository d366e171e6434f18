// The generator's default models: each file loads back through the engine's own reader with the
// objects, names and rows it was built with; a missing data folder is reported, not ignored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/ModelContent.h"

namespace {

namespace stdfs = std::filesystem;

// Writes the models into a temporary folder, parses each file with the engine's loader and
// compares the objects with a table. The second test leaves the data folder out and expects the
// writer to fail.
TEST(ModelContentTest, EveryModelLoadsBackWithItsObjectsAndRows) {
  const test_support::TempFolder base;
  // The writer does not make this folder itself; the second test depends on that.
  stdfs::create_directories(base / "data" / "corvane");
  std::string error;
  ASSERT_TRUE(basegen::WriteModels(base.Path(), &error)) << error;

  // Names and rows run in parallel, in the order of the model's object table: in Buoy.MDX object 0
  // is "Buoy" with 8 rows and object 1 "Staff" with 2.
  struct Expected {
    const char* file;
    std::vector<std::string> names;
    std::vector<int> rows;
  };
  const Expected cases[] = {
      {"Buoy.MDX", {"Buoy", "Staff"}, {8, 2}},
      {"Hull.MDX", {"Hull"}, {8}},
      {"Sail.MDX", {"Sail"}, {6}},
  };
  CCorvaneEngine engine;
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = platform::fs::ReadWholeFile((base / "data" / "corvane" / c.file).string());
    ASSERT_TRUE(bytes.has_value());
    CCorvaneModel* model = nullptr;
    // Load returns 0 on success and hands the model out through the pointer.
    ASSERT_EQ(CCorvaneModelFile::Load(engine, *bytes, &model), 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->fileVersion, CCorvaneModelFile::kVersionPacked);
    ASSERT_EQ(model->objectTable.size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      const CCorvaneObject* object = model->objectTable[i];
      EXPECT_EQ(object->name, c.names[i]);
      EXPECT_EQ(object->rowCount, c.rows[i]);
    }
  }
  // One engine serves all the loads, so it must count one model for each file.
  EXPECT_EQ(engine.GetModelCount(), 3);
}

TEST(ModelContentTest, AMissingDataFolderIsAnError) {
  const test_support::TempFolder base;
  std::string error;
  EXPECT_FALSE(basegen::WriteModels(base.Path(), &error));
  // The message has to name a file, not just report failure.
  EXPECT_NE(error.find("Buoy.MDX"), std::string::npos) << error;
}

}  // namespace
