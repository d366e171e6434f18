// MenuTree: the build in its order, and its failure box.
#include "frontend/MenuTree.h"

#include "frontend/FrontendLinks.h"
#include "frontend/MenuError.h"
#include "frontend/detail/MenuTreeBuilder.h"

namespace {

// Runs the build steps against one builder that lives for a single call, the look first because
// pages and items read it as they are built. A MenuError from a step skips the remaining ones and
// becomes false.
constexpr std::string_view kBuildCaption = "Menu : fichier MenuTovrel.scr";

}  // namespace

bool BuildMenuTree(CMenuManager& manager) {
  try {
    frontend::detail::MenuTreeBuilder builder(manager);
    frontend::detail::DefineMenuLook(builder);
    frontend::detail::BuildStartPages(builder);
    frontend::detail::BuildConfigurationPages(builder);
    frontend::detail::BuildRacePages(builder);
    return true;
  } catch (const MenuError& error) {
    if (*error.what() != '\0') frontend::ShowMenuMessage(kBuildCaption, error.what());
    return false;
  }
}
