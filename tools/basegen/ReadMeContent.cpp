// ReadMeContent: the two texts, written as lines joined by CRLF; the French one spells its accented
// letters as Windows-1252 bytes.
#include "tools/basegen/ReadMeContent.h"

#include <initializer_list>
#include <string_view>

#include "platform/fs/Fs.h"

namespace basegen {

namespace {

// Ends every line with CRLF, the last one included, so the text closes with a line break and an
// empty string becomes a blank line: {"a", "", "b"} gives "a\r\n\r\nb\r\n". Bytes are copied as
// they stand, so the caller's literals must already be in the file's encoding.
std::string CrLfText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

// "\xE9" is e acute, "\xE0" a grave, "\xE8" e grave, "\xEA" e circumflex in Windows-1252.
const std::string kFrench = CrLfText({
    "Quarnel - Lisez-moi",
    "",
    "Quarnel est une course de voiliers en 3D : r\xE9gates contre l'ordinateur, championnats et parties",
    "en ligne.",
    "",
    "Installation : lancez setup depuis ce dossier, choisissez \"Installer Quarnel\" puis le dossier",
    "d'installation. Le jeu est copi\xE9 dans un dossier Quarnel \xE0 l'int\xE9rieur du dossier choisi.",
    "",
    "\"Configuration 3D\" choisit l'interface et le mode d'affichage ; \"Monojoueur\" lance le jeu ;",
    "\"Jouer en ligne\" ouvre la page du site pour les parties en ligne.",
    "",
    "D\xE9sinstallation : lancez setup et choisissez \"D\xE9sinstaller Quarnel\".",
    "",
    "Le jeu demande une carte graphique capable d'OpenGL et une fen\xEAtre X11.",
});

// Plain ASCII throughout, which has the same bytes in Windows-1252; an accented letter added here
// would need a \x escape as in the French text.
const std::string kEnglish = CrLfText({
    "Quarnel - Read me",
    "",
    "Quarnel is a 3-D sailing-race game: regattas against the computer, championships and online",
    "races.",
    "",
    "Installing: start setup from this folder, choose \"Install Quarnel\" and then the installation",
    "folder. The game is copied into a folder named Quarnel inside the chosen one.",
    "",
    "\"3D Setup\" chooses the display interface and mode; \"Single Player\" starts the game; \"Play",
    "online\" opens the web site's page for online races.",
    "",
    "Uninstalling: start setup and choose \"Uninstall Quarnel\".",
    "",
    "The game needs a graphics card with OpenGL and an X11 window.",
});

}  // namespace

// Writes the English file first and stops at the first failure, so a failed French write leaves
// the English file in place. `error` must not be null: a failure writes through it, while success
// leaves it untouched.
bool WriteReadMeFiles(const std::filesystem::path& game, std::string* error) {
  // The pairs carry pointers to the texts, so building the list copies neither string.
  for (const auto& [name, text] : {std::pair{"README_UK.TXT", &kEnglish}, std::pair{"README_FR.TXT", &kFrench}}) {
    std::string reason;
    if (!platform::fs::WriteFileAtomic(game / name, *text, &reason)) {
      *error = "cannot write " + (game / name).string() + ": " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace basegen
