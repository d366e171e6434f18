#include "framework/time/CProfileCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/time/ProfileSection.h"

namespace {

namespace fs = std::filesystem;

// Sections as the drawing code nests them: a device call around two bone-mesh steps, the second
// of them around a third.
void Lighting() { QRN_PROFILE_SECTION("CBoneMesh::Lighting"); }

void ProjPts() {
  QRN_PROFILE_SECTION("CBoneMesh::ProjPts");
  Lighting();
}

void RenderBoneMesh() {
  QRN_PROFILE_SECTION("CRenderOpenGL::RenderBoneMesh");
  ProjPts();
}

void DrawSprite() { QRN_PROFILE_SECTION("CRenderOpenGL::DrawSprite"); }

void ThrowingSection() {
  QRN_PROFILE_SECTION("CGestionVue::LoadTexture");
  throw std::runtime_error("texture missing");
}

void NestedBeyondTheNameField(int levels) {
  QRN_PROFILE_SECTION("Level");
  if (levels > 0) {
    NestedBeyondTheNameField(levels - 1);
  } else {
    QRN_PROFILE_SECTION("Bottom");
  }
}

void LongNamedSection() {
  QRN_PROFILE_SECTION("CAVeryLongClassNameThatDoesNotFitTheField::AndAnOperationNameThatIsLongerStill");
}

// Expected line before the cycle columns: calls, then the 64-character name field.
std::string LinePrefix(const char* calls, const std::string& nameField) {
  return std::string(calls) + " * " + nameField + ": ";
}

std::string Padded(const std::string& text) { return text + std::string(64 - text.size(), ' '); }

class CProfileCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quarnel-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    // Start from an empty registry whatever ran before.
    framework::WriteProfileLog(m_folder / "earlier");
  }
  void TearDown() override {
    framework::WriteProfileLog(m_folder / "leftover");
    fs::remove_all(m_folder);
  }

  fs::path LogPath() const { return m_folder / "PRF" / "PROFILING.LOG"; }

  // The log's lines, each still ending in its carriage return.
  std::vector<std::string> ReadLog() const {
    std::ifstream in(LogPath(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  fs::path m_folder;
};

// Checks one log line: prefix as given, then "%10u %10u cycles" and CRLF.
void ExpectLine(const std::string& line, const std::string& prefix) {
  ASSERT_EQ(line.substr(0, prefix.size()), prefix);
  const std::string rest = line.substr(prefix.size());
  ASSERT_EQ(rest.size(), 10u + 1u + 10u + 8u) << rest;
  EXPECT_EQ(rest.substr(21), " cycles\r");
  for (size_t column : {size_t{0}, size_t{11}}) {
    const std::string number = rest.substr(column, 10);
    const size_t firstDigit = number.find_first_not_of(' ');
    ASSERT_NE(firstDigit, std::string::npos) << number;
    EXPECT_EQ(number.find_first_not_of("0123456789", firstDigit), std::string::npos) << number;
  }
  EXPECT_EQ(rest[10], ' ');
}

TEST_F(CProfileCounterTest, TwoRunsAppendTwoBlocksInTheLogLayout) {
  RenderBoneMesh();
  RenderBoneMesh();
  framework::WriteProfileLog(m_folder);

  DrawSprite();
  Lighting();
  framework::WriteProfileLog(m_folder);

  const std::vector<std::string> lines = ReadLog();
  ASSERT_EQ(lines.size(), 5u);
  ExpectLine(lines[0], LinePrefix("       2 /       2", Padded("CRenderOpenGL::RenderBoneMesh")));
  ExpectLine(lines[1], LinePrefix("       2 /       2", Padded(" CBoneMesh::ProjPts")));
  ExpectLine(lines[2], LinePrefix("       2 /       2", Padded("  CBoneMesh::Lighting")));
  // The second run counts afresh; a section first entered at the top level is not indented.
  ExpectLine(lines[3], LinePrefix("       1 /       1", Padded("CRenderOpenGL::DrawSprite")));
  ExpectLine(lines[4], LinePrefix("       1 /       1", Padded("CBoneMesh::Lighting")));
}

TEST_F(CProfileCounterTest, AnExceptionLeavingASectionClosesIt) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(ThrowingSection(), std::runtime_error);
  }
  DrawSprite();
  framework::WriteProfileLog(m_folder);

  const std::vector<std::string> lines = ReadLog();
  ASSERT_EQ(lines.size(), 2u);
  ExpectLine(lines[0], LinePrefix("       3 /       3", Padded("CGestionVue::LoadTexture")));
  // The nesting depth came back to 0.
  ExpectLine(lines[1], LinePrefix("       1 /       1", Padded("CRenderOpenGL::DrawSprite")));
}

TEST_F(CProfileCounterTest, NameFieldStaysSixtyFourCharactersWide) {
  NestedBeyondTheNameField(70);
  LongNamedSection();
  framework::WriteProfileLog(m_folder);

  const std::vector<std::string> lines = ReadLog();
  ASSERT_EQ(lines.size(), 3u);
  ExpectLine(lines[0], LinePrefix("      71 /      71", Padded("Level")));
  // Depth 71: all indent, no room left for the name.
  ExpectLine(lines[1], LinePrefix("       1 /       1", std::string(64, ' ')));
  ExpectLine(lines[2],
             LinePrefix("       1 /       1", "CAVeryLongClassNameThatDoesNotFitTheField::AndAnOperationNameTha"));
}

TEST_F(CProfileCounterTest, UnopenableLogWritesNothingButEmptiesTheRegistry) {
  DrawSprite();
  // A file where the folder should be: neither "PRF" nor the log can be made.
  const fs::path blocked = m_folder / "blocked";
  std::ofstream(blocked) << "not a folder";
  framework::WriteProfileLog(blocked);
  EXPECT_FALSE(fs::is_directory(blocked));

  Lighting();
  framework::WriteProfileLog(m_folder);
  const std::vector<std::string> lines = ReadLog();
  ASSERT_EQ(lines.size(), 1u);
  ExpectLine(lines[0], LinePrefix("       1 /       1", Padded("CBoneMesh::Lighting")));
}

TEST_F(CProfileCounterTest, EmptyRegistryStillCreatesTheFolderAndAnEmptyLog) {
  framework::WriteProfileLog(m_folder);
  EXPECT_TRUE(fs::is_directory(m_folder / "PRF"));
  EXPECT_TRUE(fs::exists(LogPath()));
  EXPECT_TRUE(ReadLog().empty());
}

}  // namespace
