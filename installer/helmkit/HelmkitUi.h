// HelmkitUi: what Helmkit needs of the desktop: finding and closing browsers, message boxes, its
// two dialogs, the folder browser and opening the web site. The program's implementation is
// SystemHelmkitUi; tests record and answer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace installer::helmkit {

class CInstallDialog;
class CProgressDialog;

enum class BoxIcon { kNone, kInformation, kError };

class HelmkitUi {
 public:
  virtual ~HelmkitUi() = default;

  // Whether a browser runs; unless `probe`, closes the browsers too.
  virtual bool CloseBrowsers(bool probe) = 0;
  // An OK/Cancel box with the information icon; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
  // An OK box.
  virtual void Show(const std::string& text, const std::string& caption, BoxIcon icon) = 0;
  // Run a dialog modally until it has ended.
  virtual void RunInstallDialog(CInstallDialog& dialog) = 0;
  virtual void RunProgressDialog(CProgressDialog& dialog) = 0;
  // The folder browser: the chosen folder, or nullopt.
  virtual std::optional<std::filesystem::path> BrowseFolder() = 0;
  // Hands the web site's address to the desktop; false when that failed.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace installer::helmkit
