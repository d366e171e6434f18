// TraceLog: the optional trace file of the lobby launcher and the two registry values that
// switch it on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/os/FileDescriptor.h"
#include "platform/registry/RegistryStore.h"

namespace harbrix {

// The file "HARBRIX.txt" in the user's state folder, created empty for each component, mode
// 0600, never through a symbolic link, and not shared: while the log of one component of this
// process holds the file, another component's finds it held, leaves it as it is and traces
// nothing. An entry is the local time as asctime writes it (ending in a newline), one blank, then
// the caller's text unchanged.
class TraceLog {
 public:
  // Under the machine root; setup writes the module's other values there too.
  static constexpr std::string_view kSettingsKey = "SOFTWARE\\QRN\\MODULES\\HARBRIX";
  static constexpr std::string_view kModeDebug = "Mode Debug";  // not 0: write the file
  static constexpr std::string_view kVerbose = "Verbose";       // bit 0: the calls, launches, messages
  static constexpr std::uint32_t kVerboseCalls = 1;

  // No file: nothing is traced.
  TraceLog() = default;
  // Reads both values, writing 0 for a missing or unreadable one, and opens the file when
  // "Mode Debug" is not 0. A file that cannot be made, or that another log holds, leaves tracing
  // off.
  static TraceLog Open(platform::registry::RegistryStore& store);
  // "$XDG_STATE_HOME/quarnel/HARBRIX.txt" ($HOME/.local/state when XDG_STATE_HOME is unset).
  static std::filesystem::path FilePath();

  bool Enabled() const { return m_file.IsOpen(); }
  // Bit 0 of "Verbose" with the file open.
  bool Verbose() const { return Enabled() && (m_verbose & kVerboseCalls) != 0; }
  // One entry, when the file is open.
  void Trace(std::string_view text);
  // One entry, only with bit 0 of "Verbose".
  void TraceCall(std::string_view text) {
    if (Verbose()) Trace(text);
  }

 private:
  // A file (its device and inode) held by one log of the process, until the hold goes.
  class FileHold {
   public:
    FileHold() = default;
    FileHold(FileHold&& other) noexcept : m_key(std::exchange(other.m_key, std::nullopt)) {}
    FileHold& operator=(FileHold&& other) noexcept;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    ~FileHold() { Release(); }

    // False, holding nothing, when another hold has the file.
    bool Take(std::uint64_t device, std::uint64_t inode);

   private:
    void Release();

    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_key;
  };

  // Declared first, so that the file is closed before another log may take it.
  FileHold m_hold;
  platform::os::FileDescriptor m_file;
  std::uint32_t m_verbose = 0;
};

}  // namespace harbrix
