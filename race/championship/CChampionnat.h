// CChampionnat: the championship: a list of races sailed in order, each a grand prix of rounds on
// one course; the settings it hands every race, a record per race with every round's results, the
// standings, the saves after every round and the hall of fame at the end (CChampionnat_files.cpp,
// CChampionnat_palmares.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/nod/CNod.h"
#include "race/championship/CClassementGP.h"
#include "race/championship/CClassementGeneralBateau.h"
#include "race/championship/CGrandPrix.h"
#include "race/detail/SaveFolder.h"
#include "race/results/CClassementSite.h"

class CPartie;

// The main engine owns one, made on first use, and reuses it: SetRaceList and the setters define a
// championship, then each round is SetupRace, the race, RecordRace (which saves automatically);
// SetFinished(false) starts it again; Load and LoadLast replace it whole. The menus drive it.
//
// Saves live in one folder given by full path ("Save" of the default base): a named save is
// name + the extension of the game type, the automatic save "Last" + its automatic extension, the
// hall of fame "Palmares.pal". Every file is written whole to a temporary file and renamed, so a
// crash never loses the previous one. Main thread only.
class CChampionnat : public CNod {
 public:
  // Rounds a grand prix can hold, and the settings' default start delay (ms).
  static constexpr std::int32_t kMaxRounds = CClassementGP::kMaxRounds;
  static constexpr std::int32_t kDefaultStartDelay = 180000;
  // The game type whose championships go into the hall of fame when they end off line.
  static constexpr std::int32_t kHallOfFameGameType = 2;
  // The longest player name (bytes), and the most races a save may hold (far more than the menus
  // ever list; a larger count is a corrupt file).
  static constexpr std::size_t kMaxPlayerName = 63;
  static constexpr std::size_t kMaxRaces = 1024;
  // The most computer boats a race holds beside the player's: a result table's lines less one.
  static constexpr std::int32_t kMaxBoatCount = CClassementSite::kMaxLines - 1;

  // The defaults of Reset; saves go to and come from that folder.
  explicit CChampionnat(std::filesystem::path saveFolder);
  ~CChampionnat() override;

  // No races, records or grand prix; current race 1, recorded, not finished, rounds, laps and
  // boat count 0, flags 0x13, start delay 180000, player "PLAYER", colour 0, no alternative flag,
  // country 6, game type 1.
  void Reset();

  // --- races and settings ---
  // The races to sail (composite paths). Records are added for races beyond the present count,
  // initialised from the settings (existing ones kept); a new empty grand prix. The current race
  // stays within the list.
  void SetRaceList(const std::vector<std::string>& paths);
  // Each stores the setting and writes it into the current race's record too; false (the setting
  // kept) without a grand prix or records. Rounds are held to 1..kMaxRounds.
  bool SetRounds(std::int32_t rounds);
  bool SetLaps(std::int32_t laps);
  bool SetBoatCount(std::int32_t count);
  bool SetBoatFlags(std::int32_t flags);
  void SetColour(std::int32_t colour) { m_data.colour = colour; }
  // The alternative flag (-1 none) and the country 0-15.
  void SetCountry(std::int32_t flagId, std::int32_t country);
  // The menu position code 0-8: the save extensions and the sessions' game type.
  void SetGameType(std::int32_t type) { m_data.gameType = type; }
  void SetStartDelay(std::int32_t ms) { m_data.startDelay = ms; }
  // Finished or not; clearing it starts the championship again from race 1, round 1, every race
  // record afresh from the settings (no round sailed, no results).
  void SetFinished(bool finished);

  // The current race's composite path ("" when there is none).
  std::string GetRaceName() const;
  // The current race's next round; 0 without records.
  std::int32_t GetRound() const;
  int GetRaceCount() const { return static_cast<int>(m_data.paths.size()); }
  std::int32_t GetCurrentRace() const { return m_data.currentRace; }
  // The record of race 1..count; null outside.
  const CClassementGP* GetRecord(int race) const;
  // The grand prix being played; null before a race list.
  const CGrandPrix* GetGrandPrix() const { return m_data.grandPrix ? &*m_data.grandPrix : nullptr; }
  bool IsResultRecorded() const { return m_data.recorded; }
  bool IsFinished() const { return m_data.finished; }
  std::int32_t GetLaps() const { return m_data.laps; }
  std::int32_t GetRounds() const { return m_data.rounds; }
  std::int32_t GetBoatCount() const { return m_data.boatCount; }
  std::int32_t GetBoatFlags() const { return m_data.flags; }
  const std::string& GetPlayerName() const { return m_data.playerName; }
  std::int32_t GetStartDelay() const { return m_data.startDelay; }
  std::int32_t GetGameType() const { return m_data.gameType; }
  std::int32_t GetColour() const { return m_data.colour; }
  std::int32_t GetFlagId() const { return m_data.flagId; }
  std::int32_t GetCountry() const { return m_data.country; }

  // --- rounds ---
  // The session is set up for the current round: the grand prix takes the current record and
  // race, and hands the session its composite path, laps, boats and flags; the session takes the
  // player name, game type, colour, flag and country; the round is not recorded yet. False when
  // finished, without a grand prix or without records.
  bool SetupRace(CPartie& session);
  // Once per round (nothing when recorded already or without a grand prix): the grand prix moves
  // to its next round and the current record takes a copy of the session's results as the round
  // just sailed. A finished grand prix moves on to the next race, or at the last race finishes the
  // championship (and, off line in game type 2, adds it to the hall of fame). Then the automatic
  // save.
  void RecordRace(const CPartie& session);
  // The standings of races 1..current: one entry per sailor (names compared exactly) with the
  // points and results of every round sailed, merged into the list, highest points first. False
  // without records.
  bool BuildStandings(std::vector<CClassementGeneralBateau>& list) const;

  // --- files (CChampionnat_files.cpp) ---
  // A save name is 1-63 letters, digits, spaces, "_" or "-"; anything else never names a file.
  static bool IsValidSaveName(std::string_view name);
  // The file name of a named save, and of the automatic save, for the game type.
  std::string SaveFileName(const std::string& name) const;
  std::string AutoSaveFileName() const;
  // Writes the named save; false (nothing written, an existing save kept) for a name refused,
  // without race records, or when the write fails.
  bool Save(const std::string& name);
  // Writes the automatic save; false as Save.
  bool AutoSave();
  // Reads the named save, or the automatic one, into a new championship and, only once the whole
  // file has been read within its bounds, replaces this one with it (the game type and the save
  // folder stay). False, with nothing changed and the reason logged, for a name refused, a missing
  // or unreadable file, a wrong magic, a corrupt or cut file, or settings out of range (a boat
  // count outside 0..kMaxBoatCount, laps below 1, a negative start delay).
  bool Load(const std::string& name);
  bool LoadLast();
  // True when the named save is there.
  bool SaveExists(const std::string& name) const;
  using CNod::Serialize;
  // The championship file as stored; no records give no file (empty).
  std::vector<std::uint8_t> Serialize() const;
  // Reads a championship file as stored (see Load); false with nothing changed.
  bool Deserialize(std::span<const std::uint8_t> stored);

  // --- hall of fame (CChampionnat_palmares.cpp) ---
  static constexpr char kHallOfFameFile[] = "Palmares.pal";
  // Appends the hall of fame's entries (caller owns them), highest points first. False only when
  // the file cannot be read; a wrong magic or a corrupt file gives no entries.
  bool LoadPalmares(std::vector<CClassementGeneralBateau>& list) const;
  // Adds the standings to the hall of fame (same name: races and points added; else a new entry)
  // and writes it back sorted by points. False without records, when the write fails, or when a
  // hall of fame exists that cannot be read: that one is never overwritten.
  bool UpdateHallOfFame();

 private:
  // Everything a load replaces.
  struct Data {
    std::int32_t boatCount = 0;
    std::int32_t currentRace = 1;
    std::int32_t laps = 0;
    std::int32_t rounds = 0;
    std::int32_t flags = 0x13;
    std::vector<std::string> paths;
    std::optional<CGrandPrix> grandPrix;
    bool recorded = true;
    bool finished = false;
    // At least one per race; the current race is one of them while there are races.
    std::vector<CClassementGP> records;
    std::string playerName = "PLAYER";
    std::int32_t startDelay = kDefaultStartDelay;
    std::int32_t gameType = 1;
    std::int32_t colour = 0;
    std::int32_t flagId = -1;
    std::int32_t country = 6;
  };

  // Record i (0-based) takes the settings' rounds, laps, boat count and flags.
  void InitRecord(std::size_t i);
  // The value into the current record through the setter; false without a grand prix or record.
  bool SetInCurrentRecord(void (CClassementGP::*set)(std::int32_t), std::int32_t value);
  // The current race's record; null without one.
  CClassementGP* CurrentRecord();
  const CClassementGP* CurrentRecord() const;
  // Reads the file's fields into this (new) championship; throws platform::ByteReadError.
  void ReadFields(std::span<const std::uint8_t> data);
  // The championship into that file of the save folder, or replaced from it (see Save, Load).
  bool SaveAs(const std::string& fileName);
  bool LoadFrom(const std::string& fileName);

  Data m_data;
  race::detail::SaveFolder m_folder;
};
