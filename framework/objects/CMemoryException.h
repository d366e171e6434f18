// CMemoryException: the exception object initialisation throws when what it must build from is
// missing (no archive manager, no resource of the name, no memory).
#pragma once

#include <stdexcept>
#include <string>

// Thrown by the Init of game objects that build their graphics from a named resource; the
// callers that document it catch it (a boat's sail set-up) or pass it on.
class CMemoryException : public std::runtime_error {
 public:
  explicit CMemoryException(const std::string& what) : std::runtime_error(what) {}
};
