// The registration switches: after "-" or "/", without case, ending the line.
#include "lobby_launcher/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using harbrix::ParseCommandLine;
using harbrix::Switch;

// Runs ParseCommandLine over a table of argument lists and compares the switch it yields; the
// table expects the last argument to decide, so {"word", "/RegServer"} registers while
// {"/RegServer", "extra"} falls back to kServe.
TEST(CommandLineTest, ASwitchMustEndTheLine) {
  const struct {
    std::vector<std::string_view> arguments;
    Switch expected;
  } cases[] = {
      {{"/RegServer"}, Switch::kRegister},       {{"-regserver"}, Switch::kRegister},
      {{"/UNREGSERVER"}, Switch::kUnregister},   {{"-UnregServer"}, Switch::kUnregister},
      {{"/RegServer", "extra"}, Switch::kServe}, {{"word", "/RegServer"}, Switch::kRegister},
      {{"RegServer"}, Switch::kServe},           {{}, Switch::kServe},
      {{"/Embedding"}, Switch::kServe},
  };
  for (const auto& entry : cases) {
    // front() on an empty list is undefined, so that case is labelled "".
    EXPECT_EQ(ParseCommandLine(entry.arguments), entry.expected)
        << (entry.arguments.empty() ? "" : entry.arguments.front());
  }
}

}  // namespace
