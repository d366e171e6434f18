// Log: the line format, the sink that tests capture with, and once-only lines.
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WaitUntil.h"

namespace {

// Captures log lines as "tag|text" in place of the normal output. Setting a sink also clears the
// memory of once-only lines, so each test starts afresh.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = platform::SetLogSink([this](std::string_view tag, std::string_view text) {
      m_lines.push_back(std::string(tag) + "|" + std::string(text));
    });
  }
  // The capturing sink points to this fixture, so the previous one has to be back before the
  // fixture is destroyed.
  void TearDown() override { platform::SetLogSink(std::move(m_previous)); }

  std::vector<std::string> m_lines;
  platform::LogSink m_previous;
};

TEST_F(LogTest, FormatsItsArgumentsUnderTheTag) {
  platform::Log("audio", "%d sources, %s", 256, "silent");
  ASSERT_EQ(m_lines.size(), 1u);
  EXPECT_EQ(m_lines[0], "audio|256 sources, silent");
}

TEST_F(LogTest, KeepsTextsLongerThanAnyFixedBuffer) {
  const std::string long_text(5000, 'x');
  platform::Log("t", "%s", long_text.c_str());
  ASSERT_EQ(m_lines.size(), 1u);
  // The 2 stands for "t|", the tag and the bar that the sink puts in front.
  EXPECT_EQ(m_lines[0].size(), 2 + long_text.size());
}

TEST_F(LogTest, OnceOnlyLinesAreWrittenOncePerTagAndText) {
  // A repeat counts as one only if both tag and text agree, so four calls leave three lines.
  platform::LogOnce("audio", "no device");
  platform::LogOnce("audio", "no device");
  platform::LogOnce("video", "no device");
  platform::LogOnce("audio", "no device %d", 2);
  EXPECT_EQ(m_lines, (std::vector<std::string>{"audio|no device", "video|no device", "audio|no device 2"}));
}

TEST_F(LogTest, ANewSinkForgetsWhatWasWrittenOnce) {
  platform::LogOnce("audio", "no device");
  // The sink returned here is dropped on purpose: m_previous still holds the one from before the
  // test, which TearDown restores.
  platform::SetLogSink(
      [this](std::string_view tag, std::string_view text) { m_lines.push_back("second:" + std::string(text)); });
  platform::LogOnce("audio", "no device");
  EXPECT_EQ(m_lines, (std::vector<std::string>{"audio|no device", "second:no device"}));
}

TEST_F(LogTest, LimitedLinesOfOneFormatAreWrittenAFewASecondAndTheRestCounted) {
  // The number differs in each text but the format is the same, and the limit goes by the format.
  // Of the 100 lines, kLimitedLinesPerSecond are written; the extra one counted below is the line
  // of the other format.
  for (int i = 0; i < 100; ++i) platform::LogLimited("net", "forgery %d refused", i);
  platform::LogLimited("net", "another kind");
  ASSERT_EQ(m_lines.size(), static_cast<std::size_t>(platform::kLimitedLinesPerSecond) + 1);
  EXPECT_EQ(m_lines.front(), "net|forgery 0 refused");
  EXPECT_EQ(m_lines.back(), "net|another kind") << "each format has its own rate";

  // Once the second has passed, the next line tells how many were held back, once.
  m_lines.clear();
  // Each try logs again, and tries made too early are held back as well, so the number in the note
  // is not fixed and the checks below look just at the words around it.
  ASSERT_TRUE(test_support::WaitUntil([&] {
    platform::LogLimited("net", "forgery %d refused", 100);
    return !m_lines.empty();
  }));
  // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
  EXPECT_EQ(m_lines.front().rfind("net|forgery 100 refused (", 0), 0u) << m_lines.front();
  EXPECT_NE(m_lines.front().find(" more like it not written)"), std::string::npos);
  platform::LogLimited("net", "forgery %d refused", 101);
  // The held-back lines have been reported by now, so the next line must come without the note.
  EXPECT_EQ(m_lines.back(), "net|forgery 101 refused");
}

}  // namespace
