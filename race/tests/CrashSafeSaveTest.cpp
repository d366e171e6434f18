// Saves that survive a crash: a write stopped after any number of bytes, just before or just after
// its rename, leaves the previous save loadable and unchanged (the new one once renamed), and a
// child process running the game's save code, killed with SIGKILL a hundred times at seeded
// moments, never leaves a save, the automatic save or the hall of fame lost or half written.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/random/Random.h"
#include "race/detail/HallOfFameFile.h"
#include "race/detail/SaveFolder.h"
#include "race/tests/ChampionshipFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace rules_test {
namespace {

// Stops every atomic write of the process at one place, as a crash there would.
class StopWrites : public platform::fs::AtomicWriteHook {
 public:
  enum class At { kBytes, kBeforeRename, kAfterRename };
  StopWrites(At at, std::size_t bytes) : m_at(at), m_bytes(bytes) { platform::fs::InstallAtomicWriteHook(this); }
  ~StopWrites() override { platform::fs::InstallAtomicWriteHook(nullptr); }
  StopWrites(const StopWrites&) = delete;
  StopWrites& operator=(const StopWrites&) = delete;
  std::size_t BytesBeforeStop(std::size_t size) override { return m_at == At::kBytes ? m_bytes : size; }
  bool GoOnBeforeRename() override { return m_at != At::kBeforeRename; }
  bool GoOnAfterRename() override { return m_at != At::kAfterRename; }

 private:
  At m_at;
  std::size_t m_bytes;
};

constexpr char kNamed[] = "Cup";

class CrashSafeSaveTest : public ChampionshipFixture {
 protected:
  void SetUp() override {
    ChampionshipFixture::SetUp();
    AddBoats(3);
  }
  // A championship of `races` races of two rounds, each round ranking the boats of the registry,
  // named with the prefix, in turn.
  NodRef<CChampionnat> Played(int races, const std::string& prefix) {
    NodRef<CChampionnat> played = Another();
    std::vector<std::string> paths;
    for (int r = 0; r < races; ++r) paths.push_back("Base" + std::to_string(r) + "\\Composite\\Site.qrn");
    played->SetRaceList(paths);
    EXPECT_TRUE(played->SetRounds(2));
    EXPECT_TRUE(played->SetLaps(1));
    for (int round = 0; round < 2 * races; ++round) {
      EXPECT_TRUE(played->SetupRace(*session));
      const int boats = CBateau::GetBoatCount();
      std::vector<std::string> ranking;
      for (int b = 0; b < boats; ++b) ranking.push_back(prefix + "-SAILOR-" + std::to_string((b + round) % boats));
      SailRound(ranking);
      played->RecordRace(*session);
    }
    return played;
  }
  // The championship a load of the named save or the automatic save gives, as its file's bytes;
  // nullopt when it does not load.
  std::optional<std::vector<std::uint8_t>> Loaded(bool automatic) const {
    const NodRef<CChampionnat> loaded = Another();
    if (!(automatic ? loaded->LoadLast() : loaded->Load(kNamed))) return std::nullopt;
    return loaded->Serialize();
  }
  std::optional<std::vector<std::uint8_t>> LoadedHallOfFame() const {
    std::vector<CClassementGeneralBateau> list;
    if (!Another()->LoadPalmares(list)) return std::nullopt;
    return race::detail::SerializeHallOfFame(list);
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(SaveFolder())) {
      if (entry.name.starts_with(".")) names.push_back(entry.name);
    }
    return names;
  }
};

// One file's write stopped at every place: `write` puts the new state, `reset` the old one back,
// `loaded` is what the game reads of it.
struct SavedFile {
  const char* what;
  std::function<bool()> reset;
  std::function<bool()> write;
  std::function<std::optional<std::vector<std::uint8_t>>()> loaded;
  std::size_t size;
};

TEST_F(CrashSafeSaveTest, AWriteStoppedAnywhereLeavesThePreviousSaveOrTheNewOne) {
  const test_support::LogCapture log;
  const NodRef<CChampionnat> before = Played(1, "A");
  const NodRef<CChampionnat> after = Played(1, "B");
  const std::vector<CClassementGeneralBateau> oldFame{{.name = "OLD", .points = 4, .races = 1}};
  const std::vector<std::uint8_t> oldFameBytes = race::detail::SerializeHallOfFame(oldFame);
  const race::detail::SaveFolder saves(SaveFolder());
  // The hall of fame the update writes over the old one.
  ASSERT_TRUE(saves.Write(CChampionnat::kHallOfFameFile, oldFameBytes));
  ASSERT_TRUE(after->UpdateHallOfFame());
  const std::vector<std::uint8_t> newFameBytes = LoadedHallOfFame().value_or(std::vector<std::uint8_t>());
  const std::vector<SavedFile> files{
      {"named save", [&] { return before->Save(kNamed); }, [&] { return after->Save(kNamed); },
       [&] { return Loaded(false); }, after->Serialize().size()},
      {"automatic save", [&] { return before->AutoSave(); }, [&] { return after->AutoSave(); },
       [&] { return Loaded(true); }, after->Serialize().size()},
      {"hall of fame", [&] { return saves.Write(CChampionnat::kHallOfFameFile, oldFameBytes); },
       [&] { return after->UpdateHallOfFame(); }, [&] { return LoadedHallOfFame(); }, newFameBytes.size()},
  };
  const std::vector<std::uint8_t> oldSave = before->Serialize();
  const std::vector<std::uint8_t> newSave = after->Serialize();
  for (std::size_t f = 0; f < files.size(); ++f) {
    const SavedFile& file = files[f];
    SCOPED_TRACE(file.what);
    const std::vector<std::uint8_t>& oldBytes = f == 2 ? oldFameBytes : oldSave;
    const std::vector<std::uint8_t>& newBytes = f == 2 ? newFameBytes : newSave;
    for (std::size_t k = 0; k <= file.size + 1; ++k) {
      const StopWrites::At at = k < file.size    ? StopWrites::At::kBytes
                                : k == file.size ? StopWrites::At::kBeforeRename
                                                 : StopWrites::At::kAfterRename;
      ASSERT_TRUE(file.reset());
      {
        const StopWrites stop(at, k);
        EXPECT_FALSE(file.write()) << k;
      }
      EXPECT_EQ(file.loaded(), at == StopWrites::At::kAfterRename ? newBytes : oldBytes) << "stopped at " << k;
    }
    ASSERT_TRUE(file.reset());
    ASSERT_TRUE(file.write());
    EXPECT_EQ(file.loaded(), newBytes);
  }
  EXPECT_TRUE(Temporaries().empty()) << "a save removes what stopped writes left";
}

TEST_F(CrashSafeSaveTest, ALeftoverTemporaryFileIsNeverRead) {
  const test_support::LogCapture log;
  const NodRef<CChampionnat> before = Played(1, "A");
  const NodRef<CChampionnat> after = Played(2, "B");
  ASSERT_TRUE(before->Save(kNamed));
  {
    const StopWrites stop(StopWrites::At::kBeforeRename, 0);
    ASSERT_FALSE(after->Save(kNamed));
  }
  ASSERT_EQ(Temporaries().size(), 1u) << "the whole new save waits beside the old one";
  EXPECT_EQ(Loaded(false), before->Serialize());
  EXPECT_TRUE(Another()->SaveExists(kNamed));
  ASSERT_TRUE(after->Save(kNamed));
  EXPECT_TRUE(Temporaries().empty());
}

// Waits for the child's next announcement; false when it ended or stayed silent past the deadline.
bool NextAnnouncement(int fd) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(test_support::kGenerousDeadline.count())) != 1) return false;
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// Kills the child when the scope ends, however it ends.
class KilledChild {
 public:
  explicit KilledChild(pid_t pid) : m_pid(pid) {}
  ~KilledChild() {
    ::kill(m_pid, SIGKILL);
    test_support::WaitChild(m_pid);
  }
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;

 private:
  pid_t m_pid;
};

TEST_F(CrashSafeSaveTest, AGameKilledWhileSavingNeverLosesOrTearsASave) {
  // Two large states: fifty races of two rounds of eight boats.
  AddBoats(5);
  const NodRef<CChampionnat> states[] = {Played(50, "A"), Played(50, "B")};
  std::vector<CClassementGeneralBateau> fame[2];
  ASSERT_TRUE(states[0]->BuildStandings(fame[0]));
  ASSERT_TRUE(states[1]->BuildStandings(fame[1]));
  const std::vector<std::uint8_t> saves[] = {states[0]->Serialize(), states[1]->Serialize()};
  const std::vector<std::uint8_t> fames[] = {race::detail::SerializeHallOfFame(fame[0]),
                                             race::detail::SerializeHallOfFame(fame[1])};
  ASSERT_GT(saves[0].size(), 20000u);
  const race::detail::SaveFolder saveFolder(SaveFolder());
  ASSERT_TRUE(states[0]->AutoSave());
  ASSERT_TRUE(states[0]->Save(kNamed));
  ASSERT_TRUE(saveFolder.Write(CChampionnat::kHallOfFameFile, fames[0]));

  platform::RandomStream seeded(38);
  int kills = 0;
  for (; kills < 100; ++kills) {
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t pid = test_support::ForkChild([&] {
      ::close(channel[0]);
      const char announce = 1;
      for (int i = 0;; i = 1 - i) {
        if (!states[i]->AutoSave() || ::write(channel[1], &announce, 1) != 1) return 1;
        if (!states[i]->Save(kNamed) || ::write(channel[1], &announce, 1) != 1) return 1;
        if (!saveFolder.Write(CChampionnat::kHallOfFameFile, fames[i]) || ::write(channel[1], &announce, 1) != 1) {
          return 1;
        }
      }
    });
    ::close(channel[1]);
    {
      const KilledChild child(pid);
      const int announcements = 1 + seeded.Next() % 9;
      for (int a = 0; a < announcements; ++a) ASSERT_TRUE(NextAnnouncement(channel[0])) << "kill " << kills;
    }
    ::close(channel[0]);
    const std::optional<std::vector<std::uint8_t>> last = Loaded(true);
    const std::optional<std::vector<std::uint8_t>> named = Loaded(false);
    const std::optional<std::vector<std::uint8_t>> hallOfFame = LoadedHallOfFame();
    ASSERT_TRUE(last == saves[0] || last == saves[1]) << "the automatic save after kill " << kills;
    ASSERT_TRUE(named == saves[0] || named == saves[1]) << "the named save after kill " << kills;
    ASSERT_TRUE(hallOfFame == fames[0] || hallOfFame == fames[1]) << "the hall of fame after kill " << kills;
  }
  EXPECT_EQ(kills, 100);
}

}  // namespace
}  // namespace rules_test
