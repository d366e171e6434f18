// Dialogs never try to reach a display under off-screen video (FLTK would end the process).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/DialogDisplay.h"

namespace {

TEST(DialogDisplayTest, OffscreenVideoShowsNoDialogs) {
  ::setenv("QUARNEL_VIDEO", "offscreen", 1);
  EXPECT_FALSE(platform::ui::OpenDialogDisplay().has_value());
}

}  // namespace
