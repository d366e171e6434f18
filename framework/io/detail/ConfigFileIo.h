// ConfigFileIo: file access and line format shared by the display configuration file readers and
// writers of framework/io.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework::detail {

// Line end of the configuration files, which were written in text mode.
inline constexpr std::string_view kConfigLineEnd = "\r\n";

// The whole file, found without regard to case like the original's file system (the exact name
// first, so a file just written under that name wins); nullopt when it cannot be opened.
std::optional<std::string> ReadConfigFile(const std::filesystem::path& path);
// Writes the file whole under exactly that name through a temporary file, so a failure leaves
// nothing half written. False when it cannot be created, with the reason in `error` when given.
[[nodiscard]] bool WriteConfigFile(const std::filesystem::path& path, std::string_view bytes,
                                   std::string* error = nullptr);
// Equality of two texts without regard to ASCII case, as keywords and option names are compared.
bool EqualsNoCase(std::string_view a, std::string_view b);
// "<name>=<value>" and the line end, the value as signed decimal.
std::string FieldLine(std::string_view name, int32_t value);

}  // namespace framework::detail
