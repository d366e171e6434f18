// CPartie: loading the race composite and the composites of a race with their site base open.
#include <strings.h>

#include <string>
#include <string_view>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "network/CDPlayEngine.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/RaceArchiveLink.h"

namespace {

constexpr std::string_view kCompositeFolder = "\\Composite\\";
constexpr std::string_view kExtension = ".qrn";
constexpr std::string_view kVariants[] = {"_fr", "_uk"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Outside input (a command line, the lobby's settings) names composites: only a path below the
// start folder may be loaded, never an absolute one or one that climbs out of it.
bool StaysBelowStartFolder(std::string_view path) {
  if (path.empty() || IsSeparator(path.front()) || path.find(':') != std::string_view::npos) {
    return false;
  }
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = begin;
    while (end < path.size() && !IsSeparator(path[end])) {
      ++end;
    }
    if (path.substr(begin, end - begin) == "..") {
      return false;
    }
    begin = end + 1;
  }
  return true;
}

// The site folder of a composite path: what comes before "\Composite\" (any case, either
// separator), "" without one.
std::string SiteFolderOf(const std::string& path) {
  for (std::size_t at = 0; at + kCompositeFolder.size() <= path.size(); ++at) {
    const std::string_view part(path.data() + at, kCompositeFolder.size());
    if (IsSeparator(part.front()) && IsSeparator(part.back()) &&
        strncasecmp(part.data() + 1, kCompositeFolder.data() + 1, kCompositeFolder.size() - 2) == 0) {
      return path.substr(0, at);
    }
  }
  return {};
}

}  // namespace

int CPartie::Load() {
  m_resultsFinal = false;
  if (const CDPlayEngine* network = TheNetworkEngine();
      network != nullptr && network->GetSessionRole() == SessionRole::kHost) {
    m_joined = true;
  }
  if (!m_compositePath.empty() && LoadComposite(m_compositePath.c_str()) == 0) {
    return 0;
  }
  CObjBhv::ActiveBehaviours().ForEach([](CNod* node) {
    static_cast<CBhv*>(node)->Start();
    return 0;
  });
  return 1;
}

std::string CPartie::LocalisedPath(const std::string& path) const {
  if (m_gameType != kTimeTrial || path != m_compositePath) {
    return path;
  }
  const std::size_t separator = path.find_last_of("\\/");
  const std::string_view name = std::string_view(path).substr(separator == std::string::npos ? 0 : separator + 1);
  // A name that is a language's variant already is loaded as it stands.
  for (const std::string_view variant : kVariants) {
    if (name.find(variant) != std::string_view::npos) {
      return path;
    }
  }
  const std::size_t extension = path.rfind(kExtension);
  if (m_language > kEnglish || extension == std::string::npos) {
    return path;
  }
  return path.substr(0, extension) + std::string(kVariants[m_language == kFrench ? 0 : 1]) + path.substr(extension);
}

// 1. The path to load (LocalisedPath); one that is empty or leaves the start folder fails.
// 2. The base folder is remembered and start folder + "\" + the site folder opened as base; when
//    that fails the load fails.
// 3. The composite start folder + "\" + path is loaded; on success the weighted-out graphic parts
//    are hidden. The load succeeds when the composite loaded.
// Whatever happened, exactly the remembered base is open again (and with it the working folder),
// unless there was none.
int CPartie::LoadComposite(const char* path) {
  race::RaceArchiveLink* archive = race::GetArchiveLink();
  const std::string wanted = LocalisedPath(path != nullptr ? path : "");
  if (archive == nullptr || wanted.empty()) {
    return 0;
  }
  if (!StaysBelowStartFolder(wanted)) {
    platform::Log("race", "composite %s refused: it must lie below the game folder", wanted.c_str());
    return 0;
  }
  const std::string start = archive->GetStartFolder();
  const std::string previous = archive->GetBaseFolder();
  const bool loaded = archive->OpenBaseFolder(start + "\\" + SiteFolderOf(wanted)) == 0 &&
                      archive->LoadComposite(start + "\\" + wanted) == 0;
  if (loaded) {
    HideWeightedOutParts();
  }
  if (!previous.empty() && archive->OpenBaseFolder(previous) != 0) {
    platform::Log("race", "the base %s could not be opened again", previous.c_str());
  }
  return loaded ? 1 : 0;
}

void CPartie::FinishLoad(CRepere* sceneRoot) {
  // Loaded behaviours do nothing until activated: the boats, their sails, the sea, the wind, the
  // referee's feeds, the pilots and the fly-by's camera all start here, each once.
  if (sceneRoot != nullptr) sceneRoot->ActivateBehavioursRecursive();
  StartClock();
  if (m_gameType == kTimeTrial) SetRaceStarted(true);
}

void CPartie::HideWeightedOutParts() {
  for (int i = 0; i < CObjQRN::GetCount(); ++i) {
    CObjQRN* object = CObjQRN::GetByIndex(i);
    for (int g = 0; object != nullptr && g < object->GetGraphicCount(); ++g) {
      auto* graphic = dynamic_cast<CObjGFX*>(object->GetGraphic(g));
      for (int p = 0; graphic != nullptr && p < graphic->GetPartCount(); ++p) {
        CBoneGFX* part = graphic->GetPartAt(p);
        if (part != nullptr && part->GetPriorityWeight() < kHiddenBelowWeight) {
          part->SetVisible(0, 0);
        }
      }
    }
  }
}
