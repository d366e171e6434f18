// MenuError: a failure of the menu system carried as its text (Windows-1252), as the language
// parser, page layout and profile records report it; an empty text is a failure that shows no box.
#pragma once

#include <stdexcept>
#include <string>

class MenuError : public std::runtime_error {
 public:
  explicit MenuError(const std::string& text) : std::runtime_error(text) {}
};
