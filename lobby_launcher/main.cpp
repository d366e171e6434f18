// harbrix: the lobby launcher's program: registers or unregisters its class, or serves it on the
// session bus.
#include <filesystem>
#include <string_view>
#include <vector>

#include "lobby_launcher/CommandLine.h"
#include "lobby_launcher/HarbrixRegistration.h"
#include "lobby_launcher/HarbrixServer.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  platform::registry::RegistryStore store;
  switch (harbrix::ParseCommandLine(arguments)) {
    case harbrix::Switch::kRegister: {
      std::error_code error;
      const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
      return !error && harbrix::RegisterServer(store, program) ? 0 : 1;
    }
    case harbrix::Switch::kUnregister: return harbrix::UnregisterServer(store) ? 0 : 1;
    case harbrix::Switch::kServe: return harbrix::HarbrixServer::Serve();
  }
  return 1;
}
