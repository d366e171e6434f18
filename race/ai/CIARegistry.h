// CIARegistry: the registry of the computer pilots: it numbers them and gives each pilot's boat
// its display name and country flag. Global state: the one registry (Instance(), made on first
// use, kept until the program exits).
#pragma once

#include <string>
#include <vector>

class CIAPilot;

// The pilots are borrowed: a pilot joins when it is attached and leaves when it goes. A pilot
// takes the lowest number no registered pilot holds, so numbers stay distinct and a pilot joining
// after another left takes its number. Numbers 1 to 7 name the boat after the table below; every
// later number gets a name of its own ("AI" and the number), never "PLAYER", since result tables
// merge entries by name and "PLAYER" is the player's default name.
class CIARegistry {
 public:
  // Numbers with a name and country of their own; later ones share the last row's country.
  static constexpr int kNamedPilots = 7;

  static CIARegistry& Instance();

  bool Contains(const CIAPilot* pilot) const;
  // Nothing for a registered pilot. Otherwise appends it, gives it the lowest free number and
  // gives its boat (when it has one) the number's display name and country (the next free flag).
  void Register(CIAPilot* pilot);
  // Takes every entry of the pilot out; the other pilots keep their numbers.
  void Remove(const CIAPilot* pilot);
  int GetCount() const { return static_cast<int>(m_pilots.size()); }

  // The display name and country index (of the boat's 16 countries) of a number; a number of 0
  // or less counts as the first unnamed one.
  static std::string DisplayName(int number);
  static int Country(int number);

 private:
  CIARegistry() = default;
  int LowestFreeNumber() const;

  std::vector<CIAPilot*> m_pilots;
};
