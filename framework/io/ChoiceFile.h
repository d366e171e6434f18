// ChoiceFile: the chooser's choice file ("Config.txt"), which names the chosen 3-D interface by
// one keyword without a line end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// Interface values of the chooser and their keywords.
inline constexpr int32_t kChoiceDirect3DPro = 1;  // "DIRECT3DPRO": full-screen and windowed Direct3D pair
inline constexpr int32_t kChoiceDirect3D = 2;     // "DIRECT3D": one Direct3D object
inline constexpr int32_t kChoiceGlide = 4;        // "GLIDE"
inline constexpr int32_t kChoiceOpenGL = 8;       // "OPENGL" and one zero byte (7 bytes)

// The file's bytes for an interface value: the keyword alone ("OPENGL" with its zero byte);
// nothing for any other value.
std::string FormatChoice(int32_t choice);
// The interface value the bytes name: the first line (at most 19 characters, up to its first
// zero byte) equal to a keyword without regard to case. A line end makes the line differ from
// every keyword, so "OPENGL\n" names nothing. nullopt when nothing matches.
std::optional<int32_t> ParseChoice(std::string_view bytes);

// Writes FormatChoice's bytes as the whole file. False when it cannot be created; nothing is
// written then.
[[nodiscard]] bool WriteChoiceFile(const std::filesystem::path& path, int32_t choice);
// False when the file cannot be opened; otherwise sets `*choice` when the file names an
// interface and leaves it as it is when not.
[[nodiscard]] bool ReadChoiceFile(const std::filesystem::path& path, int32_t* choice);

}  // namespace framework
