// SourceTree: files committed in the source tree (seed corpora, golden files), found through
// QUARNEL_SOURCE_DIR, which CTest sets for every test executable. A test run by hand without it
// fails saying so instead of reading from an undefined path.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace test_support {

// `relative` below the source tree; without QUARNEL_SOURCE_DIR (or with it empty) the running
// test fails with the reason and the result is empty.
inline std::filesystem::path SourceFile(const std::filesystem::path& relative) {
  const char* tree = std::getenv("QUARNEL_SOURCE_DIR");
  if (tree == nullptr || *tree == '\0') {
    ADD_FAILURE() << "QUARNEL_SOURCE_DIR does not name the source tree (CTest sets it; set it when running "
                     "the tests by hand) for "
                  << relative;
    return {};
  }
  return std::filesystem::path(tree) / relative;
}

}  // namespace test_support
