// Bus names and class-object paths made from ProgIDs are valid on the bus.
#include <gtest/gtest.h>

#include "platform/com/BusNames.h"

namespace {

using platform::com::BusNameOf;
using platform::com::ClassObjectPathOf;

// An element may neither start with a digit nor be empty, so "1" becomes "_1" and the gap in
// "A..B" becomes "_". A space turns into "_" in both forms, while "-" is kept in the bus name and
// replaced only in the path.
TEST(BusNamesTest, ProgIdWordsBecomeValidBusNameElements) {
  const struct {
    const char* progId;
    const char* busName;
    const char* path;
  } cases[] = {
      {"Dorvik.Harbrix.1", "Dorvik.Harbrix._1", "/Dorvik/Harbrix/_1"},
      {"Dorvik.Harbrix", "Dorvik.Harbrix", "/Dorvik/Harbrix"},
      {"Test.Dia-logue Double.2", "Test.Dia-logue_Double._2", "/Test/Dia_logue_Double/_2"},
      {"A..B", "A._.B", "/A/_/B"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(BusNameOf(entry.progId), entry.busName) << entry.progId;
    EXPECT_EQ(ClassObjectPathOf(entry.progId), entry.path) << entry.progId;
  }
}

}  // namespace
