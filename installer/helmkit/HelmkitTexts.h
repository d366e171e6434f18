// HelmkitTexts: Helmkit's string table, by the ids its dialogs and messages use.
#pragma once

#include <string>

namespace installer::helmkit {

// Text ids (the values are the table's).
enum TextId : int {
  kTextPilot = 5,
  kTextPilotNumber = 6,
  kTextPluginFile = 7,
  kTextWebSite = 10,
  kTextPilotFolder = 12,
  kTextBinFolder = 13,
  kTextUrlFile = 14,
  kTextUninstallSwitch = 15,
  kTextCloseToInstall = 16,
  kTextInstallCaption = 17,
  kTextInstallFinished = 18,
  kTextCannotOpenSite = 19,
  kTextRegistryFailure = 20,
  kTextInstallStopped = 21,
  kTextInstallResourceFailure = 22,
  kTextNoBrowser = 23,
  kTextCloseToUninstall = 24,
  kTextUninstallCaption = 25,
  kTextUninstallFinished = 26,
  kTextUninstallStopped = 27,
  kTextUninstallResourceFailure = 28,
  kTextInstallWait = 29,
  kTextUninstallWait = 30,
  kTextDummyFile = 31,
  kTextCannotCopy = 32,
  kTextErrorCaption = 33,
  kTextCannotCreate = 34,
  kTextCancel = 35,
  kTextFolderLabel = 36,
  kTextShortcutOption = 37,
  kTextWebSiteOption = 38,
  kTextInstall = 39,
};

// The text of `id`; empty for an id the table lacks.
std::string Text(TextId id);

}  // namespace installer::helmkit
