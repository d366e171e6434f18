// BusNames: where a local server's class lives on the session bus, derived from its ProgID.
#pragma once

#include <string>
#include <string_view>

namespace platform::com {

// The interface of every local server's class object: CreateInstance() -> s (the new object's
// path, one object per call) and Release(s path) -> i (kOk, or kErrInvalidArgument for a path
// the caller did not create).
inline constexpr const char* kClassObjectInterface = "org.quarnel.com.ClassObject";

// The bus name: the ProgID's dot-separated words, each character outside [A-Za-z0-9_-] made '_'
// and a word that is empty or starts with a digit prefixed by '_' ("Dorvik.Harbrix.1" gives
// "Dorvik.Harbrix._1").
std::string BusNameOf(std::string_view progId);
// The class object's path: the bus name's words as path elements, '-' made '_'
// ("/Dorvik/Harbrix/_1").
std::string ClassObjectPathOf(std::string_view progId);

}  // namespace platform::com
