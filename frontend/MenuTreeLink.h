// MenuTreeLink: the menu tree builder, the player profiles and the menu command dispatcher as the
// menu manager calls them. This interface is temporary: the change that builds the tree, the
// profiles and the dispatcher in the front end makes the calls direct and deletes it with its SEAM
// marks.
#pragma once

#include <string>

class CMenuMain;
class CMenuManager;

// Implementations must not throw.
class MenuTreeLink {
 public:
  virtual ~MenuTreeLink() = default;
  // The current profile's name.
  virtual std::string ReadProfileName() = 0;
  virtual void WriteProfileName(const std::string& name) = 0;
  // Creates the button styles, the pages and their items; false when the build failed (after its
  // box, if any).
  virtual bool BuildMenuTree(CMenuManager& manager) = 0;
  // The saved items' values from the current profile; false when it cannot be read.
  virtual bool LoadProfile(CMenuManager& manager) = 0;
  virtual bool SaveProfile(CMenuManager& manager) = 0;
  // Every saved item back to its default.
  virtual void ResetProfileValues(CMenuManager& manager) = 0;
  // Runs menu command `code` (0-17) issued from the page; true when the issuing item may go back
  // to its focused state.
  virtual bool RunMenuCommand(int code, CMenuMain& page) = 0;
};
