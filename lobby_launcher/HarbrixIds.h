// HarbrixIds: the lobby launcher's class, application and interface ids, its ProgIDs, the names
// of its interfaces on the session bus, and the ids of the lobby platform's dialogue object.
#pragma once

#include <string_view>

#include "platform/guid/Guid.h"

namespace harbrix {

inline constexpr platform::Guid kClassId = platform::GuidOf("{F15E0B31-65FA-11D3-BC82-0050044976E7}");
inline constexpr platform::Guid kAppId = platform::GuidOf("{F15E0B30-65FA-11D3-BC82-0050044976E7}");
inline constexpr std::string_view kProgId = "Dorvik.Harbrix.1";
inline constexpr std::string_view kVersionIndependentProgId = "Dorvik.Harbrix";
inline constexpr std::string_view kClassName = "Harbrix Class";
inline constexpr std::string_view kAppName = "Harbrix";
inline constexpr std::string_view kExecutableKey = "Harbrix.EXE";

// The component's interface (methods) and the plug-in's callback (signals of the component).
inline constexpr const char* kComponentInterface = "Dorvik.Harbrix.IDiagTolvex2Cmpt";
inline constexpr const char* kCallbackInterface = "Dorvik.Harbrix.IDiagCmpt2Tolvex";

// The lobby platform's dialogue object: its class (created by id) and, on the bus, its
// interface (methods) and its events (signals of the dialogue object).
inline constexpr platform::Guid kDialogueClassId = platform::GuidOf("{BA6E9641-53BA-11D3-BC7E-0050044976E7}");
inline constexpr const char* kDialogueInterface = "Dorvik.Dialogue.IDialogue";
inline constexpr const char* kDialogueEventInterface = "Dorvik.Dialogue.IDialogueEvent";

// The game's own DirectPlay applications, the only ones a lobby may start: this demo and the
// full edition.
inline constexpr platform::Guid kDemoApplication = platform::GuidOf("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
inline constexpr platform::Guid kFullApplication = platform::GuidOf("{8B5123C0-F422-11D2-B779-00A0C9A0F442}");

}  // namespace harbrix
