// LaunchParameters: the table of parameter names and how each is stored.
#include "lobby_launcher/LaunchParameters.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <functional>

namespace harbrix {

namespace {

using platform::Guid;

// Turns a parameter's name and text into one stored field. StoreParameter walks the table
// comparing names without case and runs the matching entry's store function, which receives both
// the launch block and the settings and writes to one of them. The store functions come from small
// factories that capture only a member pointer, so the table holds no launch's data and serves
// every call. Texts pass through CutToField and numbers through DecimalOf, so a bad value ends up
// as a shortened text or a 0, not as an error.
struct Setter {
  std::string_view name;
  std::function<void(std::string_view, LaunchParameters&, ComponentSettings&)> store;
};

// A GUID text; the nil GUID when it does not parse, as a failed conversion leaves it.
Guid GuidOf(std::string_view text) { return Guid::Parse(text).value_or(Guid()); }

template <std::size_t Field>
auto Text(std::string LaunchParameters::*member) {
  return [member](std::string_view value, LaunchParameters& launch, ComponentSettings&) {
    launch.*member = CutToField(value, Field);
  };
}

// Field 0 means no limit here and is tested before CutToField, which would turn a size of 0 into
// an empty text.
template <std::size_t Field>
auto Setting(std::string ComponentSettings::*member) {
  return [member](std::string_view value, LaunchParameters&, ComponentSettings& settings) {
    settings.*member = Field == 0 ? std::string(value) : CutToField(value, Field);
  };
}

auto Number(std::int32_t LaunchParameters::*member) {
  return [member](std::string_view value, LaunchParameters& launch, ComponentSettings&) {
    launch.*member = DecimalOf(value);
  };
}

// The array size must equal the number of entries: a larger one leaves entries with an empty name
// and an empty function, which throws when called for an empty parameter name.
const std::array<Setter, 25>& Table() {
  static const std::array<Setter, 25> table{{
      {"JOBID", [](auto value, auto&, auto& settings) { settings.jobId = DecimalOf(value); }},
      {"APPID", [](auto value, auto&, auto& settings) { settings.appId = DecimalOf(value); }},
      {"ERRURL", Setting<kUrlField>(&ComponentSettings::errorUrl)},
      {"ERRFRM", Setting<kUrlField>(&ComponentSettings::errorFrame)},
      {"DESTID", Text<kShortField>(&LaunchParameters::destination)},
      {"PLAYERID", Text<kShortField>(&LaunchParameters::playerId)},
      {"PLAYERNAME", Text<kShortField>(&LaunchParameters::playerName)},
      {"GUIDGAME", [](auto value, auto& launch, auto&) { launch.game = GuidOf(value); }},
      {"GUIDSESSION", [](auto value, auto& launch, auto&) { launch.session = GuidOf(value); }},
      {"ISHOST", [](auto value, auto& launch, auto&) { launch.host = value == "1"; }},
      {"HOSTIPADDRESS", Text<kAddressField>(&LaunchParameters::hostAddress)},
      {"SESSIONNAME", Text<kShortField>(&LaunchParameters::sessionName)},
      {"ADDRESSIPQUENBY", Text<kShortField>(&LaunchParameters::serverAddress)},
      {"PORTTCPIPQUENBY", Number(&LaunchParameters::serverPort)},
      {"LOCKCODE", Setting<0>(&ComponentSettings::lockCode)},
      {"INFO_GAME", Text<kGameInfoField>(&LaunchParameters::gameInfo)},
      {"CHECKHOSTIPADDRESS",
       [](auto value, auto&, auto& settings) { settings.checkHostAddress = DecimalOf(value) != 0; }},
      {"URL_ERROR_IPADDRESS", Setting<0>(&ComponentSettings::addressErrorUrl)},
      {"FRM_ERROR_IPADDRESS", Setting<0>(&ComponentSettings::addressErrorFrame)},
      {"ENDURL", Text<kEndUrlField>(&LaunchParameters::endUrl)},
      {"ENDURLFRM", Text<kEndUrlField>(&LaunchParameters::endFrame)},
      {"RSERVERIP", Text<kAddressField>(&LaunchParameters::raceServerAddress)},
      {"RSERVERPORT", Number(&LaunchParameters::raceServerPort)},
      {"NUMMAXPLAYERS", Number(&LaunchParameters::maxPlayers)},
      {"RGAMEID", Number(&LaunchParameters::raceSessionId)},
  }};
  return table;
}

}  // namespace

// The byte at the cut decides: with fieldSize 4, "abé" (4 bytes) has its second é byte at index 3,
// so the cut moves back to 2 and gives "ab".
std::string CutToField(std::string_view value, std::size_t fieldSize) {
  std::size_t length = fieldSize == 0 ? 0 : fieldSize - 1;
  if (value.size() <= length) return std::string(value);
  // A byte 10xxxxxx continues a character: the cut moves back to the character's start.
  while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
  return std::string(value.substr(0, length));
}

std::int32_t DecimalOf(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i])) != 0) ++i;
  const bool negative = i < value.size() && value[i] == '-';
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
  long long number = 0;
  for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) != 0; ++i) {
    // Capping at INT_MAX + 1 on each digit keeps the product far from overflow and still lets a
    // negative number reach INT_MIN: "-99999999999" gives -2147483648, the same digits without the
    // sign 2147483647.
    number = std::min<long long>(number * 10 + (value[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) number = -number;
  return static_cast<std::int32_t>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because the views need not end in a NUL and the comparison reads
  // a.size() bytes of both.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool HasConcatPrefix(std::string_view name) {
  return name.size() > kConcatPrefix.size() && SameName(name.substr(0, kConcatPrefix.size()), kConcatPrefix);
}

// Both pointers must be valid. True says only that the name is known: a port of "abc" is stored as
// 0 and still gives true.
bool StoreParameter(std::string_view name, std::string_view value, LaunchParameters* launch,
                    ComponentSettings* settings) {
  for (const Setter& setter : Table()) {
    if (SameName(name, setter.name)) {
      setter.store(value, *launch, *settings);
      return true;
    }
  }
  return false;
}

}  // namespace harbrix
