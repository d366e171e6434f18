// CChampionnat: the championship file (named and automatic saves): names, extensions, writing and
// the bounded reading that replaces the championship only once a file has been read whole.
#include <limits>
#include <string>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/log/Log.h"
#include "race/championship/CChampionnat.h"
#include "race/detail/SaveCodec.h"

namespace {

// Opens the file; ReadFields refuses any other value before it reads further.
constexpr std::uint32_t kMagic = 0x1111;
constexpr char kAutoSaveName[] = "Last";

// The extensions of a named and an automatic save by game type; the last row is every other type.
struct Extensions {
  const char* named;
  const char* automatic;
};
// The row index is the game type. Types 0 and 1 share their automatic extension, so their
// automatic saves are the same file, and types 5 and 6 share both extensions.
constexpr Extensions kExtensions[] = {
    {".sgm", ".agp"}, {".sgf", ".agp"}, {".scs", ".acs"}, {".stu", ".atu"},
    {".smi", ".ami"}, {".smu", ".amu"}, {".smu", ".amu"}, {".sut", ".aut"},
};
// With eight rows this is 7, so types 0 to 6 have their own row.
constexpr std::int32_t kOtherType = static_cast<std::int32_t>(std::size(kExtensions)) - 1;

const Extensions& ExtensionsOf(std::int32_t gameType) {
  // Negative types also go to the last row, which keeps the index inside the table.
  return kExtensions[gameType >= 0 && gameType < kOtherType ? gameType : kOtherType];
}

bool IsSaveNameCharacter(char c) {
  // Neither a dot nor a path separator passes, so a name cannot point outside the save folder or
  // bring its own extension.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-';
}

// A setting of the file, refused outside least..most: such a value would reach the races.
std::int32_t ReadSetting(platform::ByteReader& in, const char* name, std::int32_t least, std::int32_t most) {
  const std::int32_t value = in.S32();
  if (value < least || value > most) {
    // Deserialize catches this and logs the text, for instance "laps 0 outside 1-2147483647".
    throw platform::ByteReadError(std::string(name) + " " + std::to_string(value) + " outside " +
                                  std::to_string(least) + "-" + std::to_string(most));
  }
  return value;
}

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// A race path is bounded by the file alone.
constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// The least a race path takes in the file: its length.
constexpr std::size_t kSmallestPath = 4;

}  // namespace

bool CChampionnat::IsValidSaveName(std::string_view name) {
  // The length limit is the player name's, counted in bytes.
  if (name.empty() || name.size() > kMaxPlayerName) return false;
  for (const char c : name) {
    if (!IsSaveNameCharacter(c)) return false;
  }
  return true;
}

std::string CChampionnat::SaveFileName(const std::string& name) const {
  // The game type picks the file: "Cup" is "Cup.scs" in type 2 and "Cup.sgm" in type 0. Set the
  // type before loading, or another file is looked for.
  return name + ExtensionsOf(m_data.gameType).named;
}

std::string CChampionnat::AutoSaveFileName() const {
  return std::string(kAutoSaveName) + ExtensionsOf(m_data.gameType).automatic;
}

std::vector<std::uint8_t> CChampionnat::Serialize() const {
  std::vector<std::uint8_t> data;
  // Empty data stands for no championship; SaveAs checks the race count itself, so it is never
  // written out.
  if (GetRaceCount() == 0) return data;
  platform::ByteWriter out(data);
  out.U32(kMagic);
  out.S32(GetRaceCount());
  for (const std::string& path : m_data.paths) race::detail::WriteText(out, path);
  out.S32(m_data.currentRace);
  // Only the records up to the current race are stored: in race 2 of 5, two of them. ReadFields
  // takes their number from the current race just before and leaves the rest blank. Any change of
  // field order here must be made there too.
  for (std::int32_t i = 0; i < m_data.currentRace; ++i) m_data.records[static_cast<std::size_t>(i)].Write(out);
  out.U8(m_data.recorded ? 1 : 0);
  out.U8(m_data.finished ? 1 : 0);
  out.S32(m_data.laps);
  out.S32(m_data.rounds);
  out.S32(m_data.flags);
  out.S32(m_data.boatCount);
  race::detail::WriteText(out, m_data.playerName);
  out.S32(m_data.startDelay);
  out.S32(m_data.colour);
  out.S32(m_data.flagId);
  out.S32(m_data.country);
  // The conversion covers the finished data as a whole, and Deserialize undoes it before any field
  // is read.
  return race::detail::ToTextMode(data);
}

void CChampionnat::ReadFields(std::span<const std::uint8_t> data) {
  platform::ByteReader in(data);
  if (in.U32() != kMagic) throw platform::ByteReadError("not a championship file");
  m_data.paths.resize(race::detail::ReadCount(in, kSmallestPath, kMaxRaces));
  for (std::string& path : m_data.paths) path = race::detail::ReadText(in, kAnyLength);
  const std::int32_t current = in.S32();
  // The value serves as loop bound and index below, so it is checked first. A file with no races
  // fails here as well, since no number fits 1 to 0.
  if (current < 1 || current > GetRaceCount()) throw platform::ByteReadError("current race beyond the races");
  m_data.currentRace = current;
  // The grand prix and the records must exist before the setters below run, because these also
  // write into the current race's record.
  m_data.grandPrix.emplace();
  m_data.records.assign(m_data.paths.size(), CClassementGP());
  for (std::int32_t i = 0; i < current; ++i) m_data.records[static_cast<std::size_t>(i)].Read(in);
  m_data.grandPrix->Init(m_data.records[static_cast<std::size_t>(current - 1)]);
  m_data.recorded = in.U8() != 0;
  m_data.finished = in.U8() != 0;
  SetLaps(ReadSetting(in, "laps", 1, kLargest));
  // Rounds are clamped by the setter where laps and boat count are refused: a stored 0 loads as 1.
  SetRounds(in.S32());
  SetBoatFlags(in.S32());
  SetBoatCount(ReadSetting(in, "boat count", 0, kMaxBoatCount));
  m_data.playerName = race::detail::ReadText(in, kMaxPlayerName);
  m_data.startDelay = ReadSetting(in, "start delay", 0, kLargest);
  SetColour(in.S32());
  // Read into a local first because C++ does not fix the order in which arguments are evaluated,
  // and the flag precedes the country in the file.
  const std::int32_t flagId = in.S32();
  SetCountry(flagId, in.S32());
}

bool CChampionnat::Deserialize(std::span<const std::uint8_t> stored) {
  // Reading goes into a separate championship, so an exception halfway leaves this one untouched.
  CChampionnat loaded(m_folder.GetPath());
  try {
    loaded.ReadFields(race::detail::FromTextMode(stored));
  } catch (const platform::ByteReadError& error) {
    platform::Log("race", "championship file refused: %s", error.what());
    return false;
  }
  // The file does not hold the game type. Without this copy the load would bring in the default 1
  // and the next save would get that type's extension.
  loaded.m_data.gameType = m_data.gameType;
  m_data = std::move(loaded.m_data);
  return true;
}

bool CChampionnat::SaveAs(const std::string& fileName) {
  // The count is tested first so that a championship without races does not replace a save with an
  // empty file.
  return GetRaceCount() > 0 && m_folder.Write(fileName, Serialize());
}

bool CChampionnat::LoadFrom(const std::string& fileName) {
  const std::optional<std::vector<std::uint8_t>> stored = m_folder.Read(fileName);
  return stored && Deserialize(*stored);
}

// The name is checked before a file name is built from it. AutoSave needs no such check, as its
// name is a constant.
bool CChampionnat::Save(const std::string& name) { return IsValidSaveName(name) && SaveAs(SaveFileName(name)); }

bool CChampionnat::AutoSave() { return SaveAs(AutoSaveFileName()); }

bool CChampionnat::Load(const std::string& name) { return IsValidSaveName(name) && LoadFrom(SaveFileName(name)); }

bool CChampionnat::LoadLast() { return LoadFrom(AutoSaveFileName()); }

bool CChampionnat::SaveExists(const std::string& name) const {
  return IsValidSaveName(name) && m_folder.Exists(SaveFileName(name));
}
