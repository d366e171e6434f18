// CommandLine: the search for a switch.
#include "lobby_launcher/CommandLine.h"

#include <string>

#include "lobby_launcher/LaunchParameters.h"

namespace harbrix {

Switch ParseCommandLine(const std::vector<std::string_view>& arguments) {
  std::string line;
  for (const std::string_view argument : arguments) {
    if (!line.empty()) line.push_back(' ');
    line += argument;
  }
  // The search goes on one character after the last mark, so in "-x /RegServer" the rest "x
  // /RegServer" fails at the "-" and "RegServer" matches at the "/". With no match the answer is
  // kServe.
  for (std::size_t at = line.find_first_of("-/"); at != std::string::npos; at = line.find_first_of("-/", at + 1)) {
    const std::string_view rest = std::string_view(line).substr(at + 1);
    if (SameName(rest, "UnregServer")) return Switch::kUnregister;
    if (SameName(rest, "RegServer")) return Switch::kRegister;
  }
  return Switch::kServe;
}

}  // namespace harbrix
