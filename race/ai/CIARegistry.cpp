// CIARegistry: registration, numbering and the names and countries of the pilots' boats.
#include "race/ai/CIARegistry.h"

#include <algorithm>
#include <array>

#include "race/ai/CIAPilot.h"
#include "simulation/boat/CBateau.h"

namespace {

struct PilotRow {
  const char* name;
  int country;
};
// Italie, Usa, France, Zelande, Uk, Japon, Afrique; then Australie for every later number.
constexpr std::array<PilotRow, CIARegistry::kNamedPilots> kRows{{
    {"ALIZE", 8},
    {"AUTAN", 15},
    {"BORA", 6},
    {"GALERNE", 11},
    {"LEVANT", 7},
    {"NOROIT", 9},
    {"SIROCCO", 0},
}};
constexpr int kUnnamedCountry = 2;
constexpr char kUnnamedPrefix[] = "AI";
// Asks the overlay for the next free flag picture.
constexpr int kNextFreeFlag = -1;

// Guards every index into kRows: number 1 is row 0, and zero or a negative number counts as
// unnamed.
bool IsNamed(int number) { return number >= 1 && number <= CIARegistry::kNamedPilots; }

}  // namespace

CIARegistry& CIARegistry::Instance() {
  static CIARegistry registry;
  return registry;
}

bool CIARegistry::Contains(const CIAPilot* pilot) const {
  return std::find(m_pilots.begin(), m_pilots.end(), pilot) != m_pilots.end();
}

// Tries 1, 2, 3 and so on until no registered pilot holds the number: with 1, 2 and 4 taken it
// gives 3, with none registered 1.
int CIARegistry::LowestFreeNumber() const {
  int number = 1;
  while (std::any_of(m_pilots.begin(), m_pilots.end(),
                     [number](const CIAPilot* pilot) { return pilot->GetAiNumber() == number; })) {
    ++number;
  }
  return number;
}

void CIARegistry::Register(CIAPilot* pilot) {
  if (pilot == nullptr || Contains(pilot)) return;
  // Chosen before the pilot joins the list, or a number it already carried would count as taken.
  const int number = LowestFreeNumber();
  m_pilots.push_back(pilot);
  pilot->SetAiNumber(number);
  // A pilot without a boat still gets its number, but no name or country is set.
  if (CBateau* boat = pilot->GetBoat()) {
    boat->SetDisplayName(DisplayName(number).c_str());
    boat->SetCountry(kNextFreeFlag, Country(number));
  }
}

// Drops the pointer without deleting the pilot; its number becomes free for the next Register, and
// the others keep theirs.
void CIARegistry::Remove(const CIAPilot* pilot) { std::erase(m_pilots, pilot); }

std::string CIARegistry::DisplayName(int number) {
  if (IsNamed(number)) return kRows[static_cast<std::size_t>(number - 1)].name;
  // Numbers below 1 are raised to the first unnamed one, so 0 and 8 both give "AI8".
  return kUnnamedPrefix + std::to_string(std::max(number, kNamedPilots + 1));
}

int CIARegistry::Country(int number) {
  return IsNamed(number) ? kRows[static_cast<std::size_t>(number - 1)].country : kUnnamedCountry;
}
