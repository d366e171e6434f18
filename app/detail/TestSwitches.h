// TestSwitches: how the game reads its test switches from the environment: whole numbers within a
// range, on/off switches and file paths. Unset, empty or unreadable values leave the game as a player gets it.
#pragma once

#include <filesystem>
#include <optional>
#include <set>

namespace app::detail {

// The variable's whole number, or `fallback` when it is unset, empty, not a number or outside
// lowest..highest.
int NumberFromEnvironment(const char* variable, int fallback, int lowest, int highest);
// The positive numbers (up to 1e9) of the variable's comma-separated list; the items that do not
// read are left out.
std::set<int> NumberListFromEnvironment(const char* variable);
// True when the variable is "1".
bool SwitchFromEnvironment(const char* variable);
// The variable's path made absolute (the game's working folder moves with the data it reads), or
// nothing when it is unset or empty.
std::optional<std::filesystem::path> PathFromEnvironment(const char* variable);

}  // namespace app::detail
