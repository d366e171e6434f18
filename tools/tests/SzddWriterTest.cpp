/*
 * Checks the SZDD compressor from two sides: its output is expanded again by the platform's own
 * expander and compared with the input, and its header is read byte by byte. The inputs are
 * computed, so each run compresses the same data.
 */
#include "tools/szdd/SzddWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/lz/LzExpand.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Cycles through the unit and may cut the last copy short; the unit must not be empty unless size
// is 0.
Bytes Repeated(std::string_view unit, size_t size) {
  Bytes bytes;
  while (bytes.size() < size) bytes.push_back(static_cast<uint8_t>(unit[bytes.size() % unit.size()]));
  return bytes;
}

// Bytes without repeats worth a match (a linear congruential sequence).
Bytes Noise(size_t size) {
  Bytes bytes;
  uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, since the low bits of such a sequence repeat after short periods.
    bytes.push_back(static_cast<uint8_t>(state >> 16));
  }
  return bytes;
}

struct RoundTrip {
  const char* name;
  Bytes data;
};

TEST(SzddWriterTest, WhatItWritesExpandsToExactlyTheInput) {
  const RoundTrip cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"a short repeat", Repeated("ABC", 9)},
      {"matches at the longest length and beyond the window", Repeated("Quarnel pilot ", 20000)},
      {"blanks, which the expander's ring starts with", Repeated(" ", 5000)},
      {"no repeats", Noise(9000)},
      {"a repeat farther back than the window",
       [] {
         // The first 100 bytes return 5000 bytes later, out of reach of the format's 4096-byte
         // window.
         Bytes data = Noise(5000);
         const Bytes head(data.begin(), data.begin() + 100);
         data.insert(data.end(), head.begin(), head.end());
         return data;
       }()},
  };
  for (const RoundTrip& trip : cases) {
    const Bytes file = tools::CompressSzdd(trip.data, 'l');
    EXPECT_EQ(platform::lz::ExpandBytes(file), trip.data) << trip.name;
  }
}

TEST(SzddWriterTest, TheHeaderNamesTheModeTheMissingLetterAndTheLength) {
  // 70000 is 0x11170, so the length needs its third byte too.
  const Bytes data = Repeated("npqrn ", 70000);
  const Bytes file = tools::CompressSzdd(data, 'l');
  ASSERT_GE(file.size(), 14u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'S', 'Z', 'D', 'D', 0x88, 0xf0, 0x27, 0x33}));
  EXPECT_EQ(file[8], 'A');
  EXPECT_EQ(file[9], 'l');
  EXPECT_EQ(file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24, 70000);
  EXPECT_LT(file.size(), data.size() / 4) << "repeats are compressed";
}

}  // namespace
