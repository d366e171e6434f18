// Tests of the configuration files' line reader: text-mode line ends, the 99-character limit, text
// ending at a zero byte and the number after the first "=".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/io/ConfigLineReader.h"

namespace {

using framework::ConfigLineReader;
using namespace std::string_literals;

// Collects lines until the reader has none left. Each keeps its line feed, so a last line without
// one can be told apart.
std::vector<std::string> AllLines(const std::string& bytes, size_t limit = ConfigLineReader::kLineLimit) {
  ConfigLineReader reader(bytes);
  std::vector<std::string> lines;
  while (const std::optional<std::string> line = reader.NextLine(limit)) lines.push_back(*line);
  return lines;
}

TEST(ConfigLineReaderTest, CrlfReadsAsOneLineFeedAndALoneCarriageReturnStays) {
  EXPECT_EQ(AllLines("A=1\r\nB=2\nC=3"), (std::vector<std::string>{"A=1\n", "B=2\n", "C=3"}));
  EXPECT_EQ(AllLines("A=1\rB=2\r"), (std::vector<std::string>{"A=1\rB=2\r"}));
  EXPECT_TRUE(AllLines("").empty());
}

// The line has 106 characters before its line feed. The first piece takes 99 of them, the prefix
// and 93 sevens, and leaves 7 sevens for the second. With a limit of 6 the line end becomes a
// piece of its own.
TEST(ConfigLineReaderTest, ALineLongerThanTheLimitIsReadInPieces) {
  const std::string longLine = "Width=" + std::string(100, '7') + "\n";
  const std::vector<std::string> lines = AllLines(longLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), ConfigLineReader::kLineLimit);
  EXPECT_EQ(lines[1], std::string(7, '7') + "\n");
  EXPECT_EQ(AllLines("OPENGL\r\n", 6), (std::vector<std::string>{"OPENGL", "\n"}));
}

TEST(ConfigLineReaderTest, NumbersFollowTheFirstEqualsSign) {
  struct Case {
    std::string line;
    std::optional<int32_t> value;
  };
  // No equals sign before the text ends gives no value, while a sign without a number after it
  // gives 0. In a=b=5 the text after the first sign is b=5, hence 0. Numbers out of range stop at
  // the int32 limits. The split literal keeps the 0 after the zero byte from joining its octal
  // escape.
  const std::vector<Case> cases = {
      {"Width=640\n", 640},
      {"Height=  480 pixels\n", 480},
      {"ColorDepth=\t-16\n", -16},
      {"FullScreen=+1\n", 1},
      {"Width=\n", 0},
      {"Width=x12\n", 0},
      {"a=b=5\n", 0},
      {"=42", 42},
      {"Width 640\n", std::nullopt},
      {"Wid\0th=640\n"s, std::nullopt},
      {"Width=64\0"
       "0\n"s,
       64},
      {"Width=99999999999\n", 2147483647},
      {"Width=-99999999999\n", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ConfigLineReader::ValueOf(c.line), c.value);
  }
}

TEST(ConfigLineReaderTest, NextValueReadsLineByLineAndEndsWithTheData) {
  ConfigLineReader reader("A=1\r\nno value\nC=3");
  EXPECT_EQ(reader.NextValue(), 1);
  // A line without a value and the end of the data look the same here. Only NextLine tells them
  // apart.
  EXPECT_EQ(reader.NextValue(), std::nullopt);
  EXPECT_EQ(reader.NextValue(), 3);
  EXPECT_EQ(reader.NextValue(), std::nullopt);
  EXPECT_EQ(reader.NextLine(), std::nullopt);
}

}  // namespace
