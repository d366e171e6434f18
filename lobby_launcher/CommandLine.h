// CommandLine: what the lobby launcher's command line asks: to register, to unregister, or to
// serve.
#pragma once

#include <string_view>
#include <vector>

namespace harbrix {

enum class Switch { kServe, kRegister, kUnregister };

// The arguments joined by blanks form the command line. At every "-" or "/" in it, the rest of
// the line is compared without case with "UnregServer" and "RegServer": the switch must end the
// line, so "/RegServer extra" serves.
Switch ParseCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace harbrix
