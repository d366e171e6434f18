// LaunchParameters: the race parameters the plug-in hands the component by name, as they are
// stored: the block a launch copies into its session slot, and the component's own settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/guid/Guid.h"

namespace harbrix {

// Texts are UTF-8; a text field of n bytes holds at most n - 1 of them, cut on a character
// boundary.
inline constexpr std::size_t kShortField = 65;       // DESTID, PLAYERID, PLAYERNAME, SESSIONNAME, ADDRESSIPQUENBY
inline constexpr std::size_t kAddressField = 33;     // HOSTIPADDRESS, RSERVERIP
inline constexpr std::size_t kUrlField = 256;        // ERRURL, ERRFRM
inline constexpr std::size_t kEndUrlField = 1024;    // ENDURL, ENDURLFRM
inline constexpr std::size_t kGameInfoField = 4097;  // INFO_GAME

// What a launch copies into its slot; emptied after each successful START.
struct LaunchParameters {
  platform::Guid game;              // GUIDGAME
  platform::Guid session;           // GUIDSESSION
  std::string playerName;           // PLAYERNAME
  std::string playerId;             // PLAYERID
  std::string hostAddress;          // HOSTIPADDRESS
  std::string sessionName;          // SESSIONNAME
  bool host = false;                // ISHOST: only the value "1" makes a host
  std::string serverAddress;        // ADDRESSIPQUENBY: the message server for direct sending
  std::int32_t serverPort = 0;      // PORTTCPIPQUENBY
  std::string destination;          // DESTID
  std::string gameInfo;             // INFO_GAME
  std::string endUrl;               // ENDURL
  std::string endFrame;             // ENDURLFRM
  std::string raceServerAddress;    // RSERVERIP
  std::int32_t raceServerPort = 0;  // RSERVERPORT
  std::int32_t maxPlayers = 0;      // NUMMAXPLAYERS
  std::int32_t raceSessionId = 0;   // RGAMEID
};

// The component's parameters that stay from one launch to the next.
struct ComponentSettings {
  std::int32_t jobId = 0;         // JOBID
  std::int32_t appId = 0;         // APPID
  std::string errorUrl;           // ERRURL
  std::string errorFrame;         // ERRFRM
  std::string lockCode;           // LOCKCODE: stored only, never traced
  bool checkHostAddress = false;  // CHECKHOSTIPADDRESS: a nonzero number
  std::string addressErrorUrl;    // URL_ERROR_IPADDRESS
  std::string addressErrorFrame;  // FRM_ERROR_IPADDRESS
};

// The parameter whose value is never traced.
inline constexpr std::string_view kLockCodeName = "LOCKCODE";
// The prefix of a name whose pair also travels with every message of the launch.
inline constexpr std::string_view kConcatPrefix = "CONCAT_";
// Longer parameter names (prefixes included) are ignored: no parameter's name comes near it.
inline constexpr std::size_t kMaxParameterName = 1024;
// Bytes of an ignored name that its trace line shows.
inline constexpr std::size_t kTracedNameBytes = 64;

// At most fieldSize - 1 bytes of `value`, never ending inside a UTF-8 character.
std::string CutToField(std::string_view value, std::size_t fieldSize);
// The leading decimal number as a C runtime's atol reads it (blanks, a sign, digits); 0 when
// there is none, clamped to 32 bits.
std::int32_t DecimalOf(std::string_view value);
// Stores the parameter `name` (compared without case) into the block or the settings; false
// for a name outside the table, which is accepted and ignored.
bool StoreParameter(std::string_view name, std::string_view value, LaunchParameters* launch,
                    ComponentSettings* settings);
// Names are compared without ASCII case.
bool SameName(std::string_view a, std::string_view b);
// The name starts with kConcatPrefix (any case) and goes on after it.
bool HasConcatPrefix(std::string_view name);

}  // namespace harbrix
