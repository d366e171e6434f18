// Log: the line format, the sink that tests capture with, and once-only lines.
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = platform::SetLogSink([this](std::string_view tag, std::string_view text) {
      m_lines.push_back(std::string(tag) + "|" + std::string(text));
    });
  }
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
  EXPECT_EQ(m_lines[0].size(), 2 + long_text.size());
}

TEST_F(LogTest, OnceOnlyLinesAreWrittenOncePerTagAndText) {
  platform::LogOnce("audio", "no device");
  platform::LogOnce("audio", "no device");
  platform::LogOnce("video", "no device");
  platform::LogOnce("audio", "no device %d", 2);
  EXPECT_EQ(m_lines, (std::vector<std::string>{"audio|no device", "video|no device", "audio|no device 2"}));
}

TEST_F(LogTest, ANewSinkForgetsWhatWasWrittenOnce) {
  platform::LogOnce("audio", "no device");
  platform::SetLogSink(
      [this](std::string_view tag, std::string_view text) { m_lines.push_back("second:" + std::string(text)); });
  platform::LogOnce("audio", "no device");
  EXPECT_EQ(m_lines, (std::vector<std::string>{"audio|no device", "second:no device"}));
}

}  // namespace
