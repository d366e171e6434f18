// HallOfFameFile: the bytes of the hall of fame ("Palmares.pal") as stored: magic 0x1112, the entry
// count, then per entry races, points, flag id (i32 each) and the name, through the text-mode
// translation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "race/championship/CClassementGeneralBateau.h"

namespace race::detail {

std::vector<std::uint8_t> SerializeHallOfFame(const std::vector<CClassementGeneralBateau>& entries);
// The entries of a stored hall of fame; nullopt for a wrong magic, a name longer than 63 bytes, a
// count or length beyond the data, or data cut short.
std::optional<std::vector<CClassementGeneralBateau>> DeserializeHallOfFame(std::span<const std::uint8_t> stored);

}  // namespace race::detail
