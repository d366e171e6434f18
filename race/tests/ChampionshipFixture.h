// ChampionshipFixture: test support of the championship tests: the racing-rules world with a
// course and boats whose rounds end with the race session's own results, a championship saving
// into a fresh folder, and helpers to compare championships and files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/Fs.h"
#include "race/CPartie.h"
#include "race/RaceArchiveLink.h"
#include "race/championship/CChampionnat.h"
#include "race/tests/RulesFixture.h"
#include "tests/support/TempFolder.h"

namespace rules_test {

// The archive as a race load reaches it: every base opens and every composite loads, none is read.
class LoadingArchive : public race::RaceArchiveLink {
 public:
  std::string GetStartFolder() const override { return "/game"; }
  std::string GetBaseFolder() const override { return "/game/base/"; }
  std::uint32_t OpenBaseFolder(const std::string&) override { return 0; }
  std::uint32_t LoadComposite(const std::string&) override { return 0; }
  void SetVariantIndex(std::int32_t) override {}
};

class ChampionshipFixture : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    race::InstallArchiveLink(&m_archive);
    MakeCourse(1);
  }
  void TearDown() override {
    race::InstallArchiveLink(nullptr);
    RulesFixture::TearDown();
  }

  // `count` boats on the start line (registry order is the ranking of SailRound).
  void AddBoats(int count) {
    for (int i = 0; i < count; ++i) AddBoat(CVect3(-70.0f + 20.0f * static_cast<float>(i), 0.0f, -30.0f), 0.0f);
  }
  // A round is sailed and ended: the boats of the registry take the names in order, the race is
  // loaded again (its boats' records start afresh) and ended with the boats as they lie, which
  // ranks them in that order. The session's results then list the names in order.
  void SailRound(const std::vector<std::string>& ranking) {
    ASSERT_EQ(static_cast<int>(ranking.size()), CBateau::GetBoatCount());
    ASSERT_EQ(session->Load(), 1);
    course->Course().SetNextPlace(1);
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
      CBateau::GetBoat(i)->SetDisplayName(ranking[static_cast<std::size_t>(i)].c_str());
    }
    session->GetFinalResults();
    ASSERT_TRUE(session->IsResultReady());
  }
  // One round as the game plays it: set-up, the race, the recording.
  void PlayRound(const std::vector<std::string>& ranking) {
    ASSERT_TRUE(championship->SetupRace(*session));
    SailRound(ranking);
    championship->RecordRace(*session);
  }
  // A new championship on the same save folder.
  NodRef<CChampionnat> Another() const { return NodRef<CChampionnat>::Adopt(new CChampionnat(SaveFolder())); }
  std::filesystem::path SaveFolder() const { return folder / "Save"; }
  std::vector<std::uint8_t> FileBytes(const std::string& name) const {
    return platform::fs::ReadWholeFile(SaveFolder() / name).value_or(std::vector<std::uint8_t>());
  }

  LoadingArchive m_archive;
  test_support::TempFolder folder;
  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  NodRef<CChampionnat> championship = Another();
};

// The names of a table's lines, in order.
inline std::vector<std::string> LineNames(const CClassementSite& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetLine(i).GetName());
  return names;
}

}  // namespace rules_test
