// Profile records of the item kinds: each kind's record written field by field, little-endian, and
// read back; identifiers up to 1024 bytes; a longer or a different identifier, a value a kind
// cannot take, and a record cut anywhere each fail as a typed result without reading past the data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemKey.h"
#include "frontend/CMenuItemSlide.h"
#include "frontend/tests/ItemFixture.h"
#include "input/CInputCommand.h"
#include "input/CInputTrigger.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

namespace keys = input_test::keys;
using frontend_test::ItemFixture;
using RecordStatus = RecordResult::Status;
using Bytes = std::vector<std::uint8_t>;

// The identifier part of a record: u32 length, the bytes and a NUL.
Bytes Head(const std::string& identifier) {
  // The length leaves out the NUL: "PLAIN" gives 05 00 00 00, its five letters and 00, ten bytes
  // in all.
  Bytes bytes;
  platform::ByteWriter writer(bytes);
  writer.U32(static_cast<std::uint32_t>(identifier.size()));
  writer.Bytes({reinterpret_cast<const std::uint8_t*>(identifier.data()), identifier.size()});
  writer.U8(0);
  return bytes;
}

// Takes its bytes by value, so the result of Head can be extended without touching another record.
Bytes Append(Bytes bytes, std::initializer_list<std::uint8_t> tail) {
  bytes.insert(bytes.end(), tail);
  return bytes;
}

class MenuItemRecordTest : public ItemFixture {
 protected:
  // Binds key A to a command before the items are made; the key item's expected record ends with
  // that key's code.
  MenuItemRecordTest() {
    auto* helm = new CInputCommand(4097);
    helm->AddKeyTrigger(&input.Keyboard(), keys::kA, false);
    input.manager->PushCommand(helm);
  }
  // The items of every kind that keeps a record, on a page of their own.
  struct Items {
    CMenuItem* plain;
    CMenuItemEnum* choice;
    CMenuItemSlide* slider;
    CMenuItemKey* key;
  };
  // Each call builds the same four identifiers on a new page, which lets records saved from one
  // set be loaded into another. The braced list is evaluated from left to right, so the items join
  // the page in the order plain, choice, slider, key.
  Items MakeItems(const std::string& pageName) {
    CMenuMain* own = Page(pageName);
    Items items{Add(new CMenuItem(own, "PLAIN")), Add(new CMenuItemEnum(own, "CHOICE", "a|b|c", "", false)),
                Add(new CMenuItemSlide(own, "SLIDER", "", 0.0f, 1.0f)),
                Add(new CMenuItemKey(own, "VKEY_BARRE_P1", ""))};
    items.plain->SetSaved(true);
    return items;
  }
  static Bytes Save(const CMenuItem& item) {
    Bytes bytes;
    platform::ByteWriter writer(bytes);
    item.SaveToFile(writer);
    return bytes;
  }
  // The position is handed back on failure too, which lets the tests check how far a rejected
  // record was read.
  static RecordResult Load(CMenuItem& item, const Bytes& bytes, std::size_t* position = nullptr) {
    platform::ByteReader reader(bytes);
    RecordResult result = item.LoadFromFile(reader);
    if (position != nullptr) *position = reader.Position();
    return result;
  }
};

// Checks each record's exact bytes first, then sends a whole page through one buffer into a second
// set of items.
TEST_F(MenuItemRecordTest, EachKindWritesItsValueAfterItsIdentifierAndReadsItBack) {
  const Items items = MakeItems("first");
  items.choice->SelectIndex(2);
  items.slider->ResetToDefault();
  EXPECT_EQ(Save(*items.plain), Head("PLAIN"));
  // Index 2 is the last of the three choices "a|b|c", stored as a four-byte integer with its low
  // byte first.
  EXPECT_EQ(Save(*items.choice), Append(Head("CHOICE"), {2, 0, 0, 0}));
  EXPECT_EQ(Save(*items.slider), Append(Head("SLIDER"), {0x00, 0x00, 0x80, 0x3F})) << "1.0f";
  EXPECT_EQ(Save(*items.key), Append(Head("VKEY_BARRE_P1"), {0, 0, 0, 0, keys::kA, 0, 0, 0}));
  // The page writes its records back to back into one buffer. Each item must consume exactly its
  // own record, or the next would start at the wrong byte; the AtEnd check confirms that nothing
  // is left over.
  Bytes profile;
  platform::ByteWriter writer(profile);
  items.plain->GetPage()->SaveItems(writer);
  const Items fresh = MakeItems("second");
  platform::ByteReader reader(profile);
  ASSERT_TRUE(fresh.plain->GetPage()->LoadItems(reader).IsRead());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(fresh.choice->GetIndex(), 2);
  EXPECT_FLOAT_EQ(fresh.slider->GetFraction(), 1.0f);
  // The two key items are compared through their saved bytes, which cover both of the record's
  // four-byte values.
  EXPECT_EQ(Save(*fresh.key), Save(*items.key));
}

// Tests both sides of the limit: 1024 bytes load, and 1025 are refused on the length alone.
TEST_F(MenuItemRecordTest, IdentifiersUpTo1024BytesAreReadAndLongerOnesFail) {
  const std::string longest(1024, 'x');
  auto* item = Add(new CMenuItem(page, longest));
  const Bytes record = Save(*item);
  ASSERT_EQ(record.size(), 4u + 1024u + 1u);
  std::size_t position = 0;
  EXPECT_TRUE(Load(*item, record, &position).IsRead());
  EXPECT_EQ(position, record.size());
  Bytes tooLong = record;
  // 1024 is stored as 00 04 00 00, so a low byte of 01 makes it 1025. The extra byte pushed next
  // brings the data to 4 + 1025 + 1 = 1030 bytes, so the failure comes from the limit and not from
  // a record that is too short.
  tooLong[0] = 0x01;  // 1025
  tooLong.push_back('x');
  const RecordResult failed = Load(*item, tooLong, &position);
  EXPECT_EQ(failed.status, RecordStatus::kIdentifierTooLong);
  EXPECT_EQ(failed.text, longest + " : Identificateur texte trop long");
  EXPECT_EQ(position, 4u) << "nothing read after the length";
}

// The error text opens with the identifier of the item that was loading, not the one found in the
// record: "OTHER" read into the plain item reports "PLAIN".
TEST_F(MenuItemRecordTest, AValueAKindCannotTakeFailsWithTheKindsText) {
  const Items items = MakeItems("values");
  // NaN compares false with both ends of a range, so a check that only asks whether the value is
  // below 0 or above 1 would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint8_t nanBytes[4];
  std::memcpy(nanBytes, &nan, 4);
  struct Case {
    CMenuItem* item;
    Bytes record;
    const char* error;  // null: read
  };
  // With three choices, index 3 is the first one out of range, and four FF bytes are -1 when read
  // as signed. The slider's rows hold 1.5, NaN and about -0.1, which fail, and then 1.0, the upper
  // end, which is still accepted.
  const Case cases[] = {
      {items.choice, Append(Head("CHOICE"), {3, 0, 0, 0}), "CHOICE : Valeur d'enum non attendue"},
      {items.choice, Append(Head("CHOICE"), {0xFF, 0xFF, 0xFF, 0xFF}), "CHOICE : Valeur d'enum non attendue"},
      {items.slider, Append(Head("SLIDER"), {0x00, 0x00, 0xC0, 0x3F}), "SLIDER : Position slider erronee"},
      {items.slider, Append(Head("SLIDER"), {nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]}),
       "SLIDER : Position slider erronee"},
      {items.slider, Append(Head("SLIDER"), {0xCD, 0xCC, 0xCC, 0xBD}), "SLIDER : Position slider erronee"},
      {items.slider, Append(Head("SLIDER"), {0x00, 0x00, 0x80, 0x3F}), nullptr},
      {items.key, Append(Head("VKEY_BARRE_P1"), {16, 0, 0, 0, 1, 0, 0, 0}), "VKEY_BARRE_P1 : Boutton non reconnu"},
      {items.plain, Head("OTHER"), "PLAIN : Identificateur de texte non attendu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error != nullptr ? c.error : "read");
    const RecordResult result = Load(*c.item, c.record);
    EXPECT_EQ(result.IsRead(), c.error == nullptr);
    if (c.error != nullptr) {
      EXPECT_EQ(result.text, c.error);
    }
  }
}

// Tries every shorter length of each record, from no bytes at all to one byte missing. "PLAIN" has
// ten bytes and is cut at 0 to 9; at 9 only the NUL is gone, and that must fail too.
TEST_F(MenuItemRecordTest, ARecordCutAnywhereFailsWithoutReadingPastTheData) {
  const Items items = MakeItems("cut");
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (CMenuItem* item : {items.plain, static_cast<CMenuItem*>(items.choice), static_cast<CMenuItem*>(items.slider),
                          static_cast<CMenuItem*>(items.key)}) {
    const Bytes whole = Save(*item);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(item->GetIdentifier() + " cut at " + std::to_string(length));
      // A separate copy that ends at the cut, so the reader is given nothing of the rest.
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      std::size_t position = 0;
      const RecordResult result = Load(*item, cut, &position);
      // A cut record has the same text as one with another identifier, so the status is checked as
      // well.
      EXPECT_EQ(result.status, RecordStatus::kCut);
      EXPECT_EQ(result.text, item->GetIdentifier() + " : Identificateur de texte non attendu");
      EXPECT_LE(position, length);
    }
  }
}

}  // namespace
