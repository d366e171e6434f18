// CMenuItemEnum: the game options a choice's identifier binds, and what each index means.
#include "frontend/CMenuItemEnum.h"

#include <cstdint>
#include <functional>
#include <iterator>

#include "frontend/CContextInfo.h"
#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "race/CPartie.h"
#include "race/championship/CChampionnat.h"
#include "race/rules/CISAFRuleManager.h"

namespace {

// The boat class keeps the low 4 bits of the boat flags; the level bits are above.
constexpr std::int32_t kBoatClassMask = 0x0F;
// Country indexes run from 0 to 15; SetCountry drops others before touching the championship or
// the session.
constexpr int kCountries = 16;
// The menu command that lists the network sessions again.
constexpr int kListSessionsCommand = 7;

// Reads a binding argument as an index. An argument that holds no int becomes -1, which each
// setter treats like any other unexpected index: SetStartDelay falls back to its default and
// SetCountry ignores it.
int IndexOf(const MenuValue& value) {
  const int* index = std::get_if<int>(&value);
  return index != nullptr ? *index : -1;
}

// Fetched at each use rather than kept. Without a link the three helpers below answer null, which
// is why their callers test the result.
frontend::EngineLink* Engine() { return frontend::GetEngineLink(); }

CChampionnat* Championship() { return Engine() != nullptr ? Engine()->GetChampionship() : nullptr; }

CPartie* Session() { return Engine() != nullptr ? Engine()->GetSession() : nullptr; }

CContextInfo* MessageOverlay() { return Engine() != nullptr ? Engine()->GetContextInfo() : nullptr; }

// Takes the number of values before the index, the order in which Commit passes them to a
// two-value binding.
void SetDetail(const MenuValue& count, const MenuValue& index) {
  if (Engine() != nullptr) Engine()->SetAspectRatio(IndexOf(count), IndexOf(index));
}

void SetHelmInput(const MenuValue& index) {
  if (Engine() != nullptr) Engine()->SetHelmInput(IndexOf(index));
}

void SetMouseInvert(const MenuValue& index) {
  if (Engine() != nullptr) Engine()->SetMouseInvert(IndexOf(index) != 0);
}

void SetMessageSetting(const MenuValue& index) {
  // Only the low byte is passed on, so -1 would arrive as 255.
  if (CContextInfo* overlay = MessageOverlay()) overlay->SetMessageSetting(IndexOf(index) & 0xFF);
}

void SetRounds(const MenuValue& index) {
  // Indexes start at 0 and rounds at 1: the first value sets one round.
  if (CChampionnat* championship = Championship()) championship->SetRounds(IndexOf(index) + 1);
}

void SetLaps(const MenuValue& index) {
  if (CChampionnat* championship = Championship()) championship->SetLaps(IndexOf(index) + 1);
}

// The start sequence: 1 minute, 3 or 5 minutes; any other index one second.
void SetStartDelay(const MenuValue& index) {
  std::int32_t delay = 1000;
  switch (IndexOf(index)) {
    case 1: delay = 60000; break;
    case 2: delay = 180000; break;
    case 3: delay = 300000; break;
    default: break;
  }
  if (CChampionnat* championship = Championship()) championship->SetStartDelay(delay);
}

// Arcade (0), normal (1) and expert (2): the level bits, which race messages show and whether the
// racing rules are relaxed. Any other index is taken as level bits and touches only the
// championship.
void SetBoatLevel(const MenuValue& value) {
  struct Level {
    std::int32_t bits;
    std::uint32_t messageFlags;
    bool relaxed;
  };
  // The position in this table is the choice's index, so the rows must stay in the order of the
  // values.
  constexpr Level kLevels[] = {{CPartie::kArcade, 3, true}, {0, 2, false}, {CPartie::kExpert, 2, false}};
  const int index = IndexOf(value);
  std::int32_t bits = index;
  if (index >= 0 && index < static_cast<int>(std::size(kLevels))) {
    const Level& level = kLevels[index];
    bits = level.bits;
    if (CContextInfo* overlay = MessageOverlay()) overlay->SetDisplayMask(level.messageFlags);
    if (CISAFRuleManager* rules = CISAFRuleManager::Instance()) rules->SetRelaxed(level.relaxed);
  }
  if (CChampionnat* championship = Championship()) {
    // The level replaces everything above the low four bits and the class survives: flags 0x13
    // with level bits 0 become 0x03.
    championship->SetBoatFlags(bits | (championship->GetBoatFlags() & kBoatClassMask));
  }
}

void SetColour(const MenuValue& index) {
  // Colours count from 1, so index 0 gives colour 1, and the championship and the session receive
  // the same number.
  const int colour = IndexOf(index) + 1;
  if (CChampionnat* championship = Championship()) championship->SetColour(colour);
  if (CPartie* session = Session()) session->SetColour(static_cast<std::uint32_t>(colour));
}

void SetRaceMode(const MenuValue& index) {
  const int mode = IndexOf(index);
  CPartie* session = Session();
  // The index is compared with the race mode constants themselves, so the order of the values has
  // to follow their numbering. Any other index leaves the session's mode as it was.
  if (session != nullptr && (mode == kMatchRace || mode == kFleetRace))
    session->SetRaceMode(static_cast<RaceMode>(mode));
}

void SetCountry(const MenuValue& index) {
  const int country = IndexOf(index);
  if (country < 0 || country >= kCountries) return;
  if (CChampionnat* championship = Championship()) championship->SetCountry(-1, country);
  if (CPartie* session = Session()) session->SetCountry(country);
}

// Null when there is no network engine or when it is of another type, so callers must test it.
CDPlayQRNEngine* Network() { return dynamic_cast<CDPlayQRNEngine*>(TheNetworkEngine()); }

}  // namespace

// Runs the setup of the first row that matches the identifier and stops there; an identifier
// without a row leaves the choice unbound. The constructor calls this before the values exist, so
// a setup may set indexes and flags but cannot rely on the list.
void CMenuItemEnum::BindOption() {
  using Setup = void (*)(CMenuItemEnum&);
  struct Option {
    std::string_view name;
    bool anywhere;  // the identifier holds the name anywhere; else it is the name
    Setup setup;
  };
  // Rows are tried from top to bottom. An identifier "FLAGS_2" finds "FLAGS", which may stand
  // anywhere in it, while "TOUR_2" finds nothing because "TOUR" must be the whole identifier.
  const Option options[] = {
      {"NIVEAU_DETAIL", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set2(SetDetail); }},
      {"NET_PROVIDER", false,
       [](CMenuItemEnum& item) {
         item.SetSaved(false);
         // Provider names come from the network engine and are not text identifiers, so this
         // overrides what the constructor was given.
         item.m_resolveValues = false;
         // The lambda refers to the item that holds it, so the reference stays valid as long as
         // the binding does. The second argument, the help list, is left unfilled, so the
         // providers get empty help lines.
         item.m_listBinder.Set2([&item](const MenuValue& values, const MenuValue&) { item.ListProviders(values); });
         item.m_applyBinder.Set6([&item](const MenuValue& index) { return item.SelectProvider(IndexOf(index)); });
       }},
      {"BARRE_INPUT", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetHelmInput); }},
      {"MOUSE_INVERT", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetMouseInvert); }},
      {"AFFICHAGE_MSG", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetMessageSetting); }},
      {"MANCHE", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetRounds); }},
      {"TOUR", false,
       [](CMenuItemEnum& item) {
         item.m_applyBinder.Set1(SetLaps);
         // Both indexes are set so that ResetToDefault returns to the start value. Index 1 means
         // two laps in SetLaps.
         item.m_currentIndex = item.m_defaultIndex = 1;
       }},
      {"DEPART", false,
       [](CMenuItemEnum& item) {
         item.m_applyBinder.Set1(SetStartDelay);
         // Index 2 is the 180000 ms start in SetStartDelay, three minutes.
         item.m_currentIndex = item.m_defaultIndex = 2;
       }},
      {"NIVEAU_BATEAU", true, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetBoatLevel); }},
      {"HABILLAGE", true, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetColour); }},
      {"RACE", false, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetRaceMode); }},
      {"FLAGS", true, [](CMenuItemEnum& item) { item.m_applyBinder.Set1(SetCountry); }},
  };
  const std::string identifier = GetIdentifier();
  for (const Option& option : options) {
    if (option.anywhere ? identifier.find(option.name) != std::string::npos : identifier == option.name) {
      option.setup(*this);
      return;
    }
  }
}

void CMenuItemEnum::ListProviders(const MenuValue& values) {
  // RefreshList passes its string through std::ref, so the argument holds a reference wrapper and
  // not a string.
  auto* text = std::get_if<std::reference_wrapper<std::string>>(&values);
  CDPlayQRNEngine* network = Network();
  if (text == nullptr || network == nullptr) return;
  network->ListProviderNames(&text->get());
  // Set directly, without a commit, because RefreshList calls SetValues next: that keeps this
  // index if it names a provider and commits it against the new list.
  m_currentIndex = network->GetSelectedProvider();
}

int CMenuItemEnum::SelectProvider(int index) {
  const int result = NetSelectProvider(index);
  // The engine's selection decides what is shown, even if it differs from the index asked for.
  // This already runs inside a commit, so ShowIndex is used; SelectIndex could start another one.
  if (const CDPlayQRNEngine* network = Network()) ShowIndex(network->GetSelectedProvider());
  CMenuManager* manager = CMenuManager::Get();
  // A failed selection leaves the session list as it is.
  if (result >= 0 && manager != nullptr) manager->RunMenuCommand(kListSessionsCommand, *GetPage());
  return result;
}
