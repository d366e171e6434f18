/*
 * Checks the in-memory key tree and the text form it is stored in. The tree tests build a tree
 * through its calls and look at the statuses, names and values it gives back. The file tests turn
 * text into a tree and a tree into text, often twice over, so that parser and formatter check each
 * other. Lines the parser cannot use travel inside the tree, which is why formatting that tree is
 * enough to put them back.
 */
#include "platform/registry/RegistryTree.h"

#include <gtest/gtest.h>

#include "platform/registry/RegistryFile.h"

namespace {

using platform::registry::ParseError;
using platform::registry::RegistryTree;
using platform::registry::Status;
using platform::registry::Value;
using platform::registry::ValueType;

TEST(RegistryTreeTest, KeysAndValuesAreFoundWithoutCase) {
  RegistryTree tree;
  ASSERT_EQ(tree.CreateKey("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel"), Status::Ok);
  EXPECT_TRUE(tree.KeyExists("SOFTWARE\\microsoft\\DirectPlay\\applications\\QUARNEL"));
  // A separator at the end of a path is accepted, while one at the start or a doubled one makes
  // the path invalid, as the error test below shows.
  EXPECT_TRUE(tree.KeyExists("Software\\Microsoft\\"));
  // A name matches only as a whole: a longer name that begins with an existing one is another key.
  EXPECT_FALSE(tree.KeyExists("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo"));
  ASSERT_EQ(tree.SetValue("software\\microsoft\\directplay\\applications\\quarnel", "LANG", Value::String("FR")),
            Status::Ok);
  // Another spelling of LANG reaches the value that already exists, so this replaces FR and adds
  // no second value.
  ASSERT_EQ(tree.SetValue("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel", "lang", Value::String("EN")),
            Status::Ok);
  Value value;
  ASSERT_EQ(tree.GetValue("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel", "Lang", &value), Status::Ok);
  EXPECT_EQ(value, Value::String("EN"));
  std::vector<std::string> names;
  ASSERT_EQ(tree.ListValues("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel", &names), Status::Ok);
  EXPECT_EQ(names, std::vector<std::string>{"LANG"}) << "a value keeps the case it was created with";
  // The path down to Microsoft matches existing keys despite its spelling, so New must turn up
  // beside DirectPlay.
  ASSERT_EQ(tree.CreateKey("software\\MICROSOFT\\New"), Status::Ok);
  ASSERT_EQ(tree.ListSubkeys("Software\\Microsoft", &names), Status::Ok);
  EXPECT_EQ(names, (std::vector<std::string>{"DirectPlay", "New"}));
}

TEST(RegistryTreeTest, ListingIsCaseBlindOrder) {
  RegistryTree tree;
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"}) tree.CreateKey(std::string("K\\") + name);
  std::vector<std::string> names;
  ASSERT_EQ(tree.ListSubkeys("K", &names), Status::Ok);
  // Plain byte order would give ALPHA2, Alpha, Delta, beta, gamma, because capitals sort before
  // small letters. Without case, alpha comes before alpha2 and beta before delta.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "Delta", "gamma"}));
}

TEST(RegistryTreeTest, ErrorsOfEachOperation) {
  RegistryTree tree;
  // This also creates A and A\B, which the checks below rely on: A holds a value, and A\B has a
  // subkey.
  tree.CreateKey("A\\B\\C");
  tree.SetValue("A", "v", Value::Dword(7));
  Value value;
  EXPECT_EQ(tree.SetValue("A\\Missing", "v", Value::Dword(1)), Status::NotFound);
  EXPECT_EQ(tree.GetValue("A", "other", &value), Status::NotFound);
  EXPECT_EQ(tree.GetValue("Missing", "v", &value), Status::NotFound);
  EXPECT_EQ(tree.DeleteValue("A", "other"), Status::NotFound);
  EXPECT_EQ(tree.DeleteKey("A\\B"), Status::HasSubkeys);
  EXPECT_EQ(tree.DeleteKey("A\\X"), Status::NotFound);
  // The empty path stands for the root. It can hold values, but it cannot be deleted, either alone
  // or with its tree.
  EXPECT_EQ(tree.DeleteKey(""), Status::InvalidName);
  EXPECT_EQ(tree.DeleteTree(""), Status::InvalidName);
  EXPECT_EQ(tree.CreateKey("\\Leading"), Status::InvalidName);
  EXPECT_EQ(tree.CreateKey("Double\\\\Sep"), Status::InvalidName);
  std::string deep;
  // The loop and the final k give 514 levels, which is too deep. Chains further down pin the
  // limit: 512 levels are accepted and 513 are refused.
  for (int i = 0; i < 513; ++i) deep += "k\\";
  EXPECT_EQ(tree.CreateKey(deep + "k"), Status::InvalidName);
  // The longest name allowed is 255 characters, so these two lines stand on either side of the
  // limit.
  EXPECT_EQ(tree.CreateKey("A\\" + std::string(256, 'n')), Status::InvalidName);
  EXPECT_EQ(tree.CreateKey("A\\" + std::string(255, 'n')), Status::Ok);
  // Starts with an entry so that the check below proves a failed listing clears the vector and
  // leaves no old names in it.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(tree.ListSubkeys("Missing", &names), Status::NotFound);
  EXPECT_TRUE(names.empty());
}

TEST(RegistryTreeTest, DeleteKeyAndDeleteTree) {
  RegistryTree tree;
  tree.CreateKey("Software\\QRN\\Modules\\harbrix");
  tree.SetValue("Software\\QRN\\Modules\\harbrix", "Verbose", Value::Dword(1));
  tree.CreateKey("Software\\Keep");
  // The key still holds a value. Only subkeys stop DeleteKey, and a key's values go with it.
  EXPECT_EQ(tree.DeleteKey("Software\\QRN\\Modules\\HARBRIX"), Status::Ok);
  EXPECT_FALSE(tree.KeyExists("Software\\QRN\\Modules\\harbrix"));
  EXPECT_TRUE(tree.KeyExists("Software\\QRN\\Modules"));
  // Creates harbrix anew with a key below it, so that DeleteTree has several levels to remove
  // while the neighbour Keep must stay.
  tree.CreateKey("Software\\QRN\\Modules\\harbrix\\deeper");
  EXPECT_EQ(tree.DeleteTree("software\\qrn"), Status::Ok);
  EXPECT_FALSE(tree.KeyExists("Software\\QRN"));
  EXPECT_TRUE(tree.KeyExists("Software\\Keep"));
}

TEST(RegistryTreeTest, ValueSizesAndNumbers) {
  // A string's size includes its terminator, so "FR" counts 2 + 1 = 3 and an empty text still
  // counts 1. Binary data, further down, counts just its own bytes.
  EXPECT_EQ(Value::String("FR").DataSize(), 3u);
  EXPECT_EQ(Value::String("").DataSize(), 1u);
  EXPECT_EQ(Value::Dword(0x12345678).DataSize(), 4u);
  // Numbers are held with the lowest byte first: 0x12345678 becomes 78 56 34 12, whatever the byte
  // order of the machine.
  EXPECT_EQ(Value::Dword(0x12345678).bytes, std::string("\x78\x56\x34\x12", 4));
  EXPECT_EQ(Value::Dword(0xfffffffe).AsDword(), 0xfffffffeu);
  // The text has four characters, as many as a number has bytes, so it is the type and not the
  // length that makes the answer 0. Digits in a string are not converted.
  EXPECT_EQ(Value::String("1234").AsDword(), 0u);
  const uint8_t blob[] = {0, 10, 13, 255};
  EXPECT_EQ(Value::Binary(blob).DataSize(), 4u);
}

// The file format keeps every byte of names and values.
TEST(RegistryFileTest, AnyBytesSurviveTheTextForm) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  // The length is given because the name contains a zero byte, at which a plain literal would end.
  // The %25 in it looks like an escape already, so the percent sign itself must be escaped, or the
  // name would come back with a bare % in its place. A backslash is allowed here, since value
  // names are not paths.
  const std::string oddName = std::string("sp ace%25\\back\nline\r\0nul", 24);
  const std::string oddKey = "Key with spaces %41 \t and\x80\xff";

  RegistryTree tree;
  // The root needs no CreateKey. Its values are written ahead of the first key line.
  tree.SetValue("", "root value", Value::String("at the root"));
  tree.CreateKey("Software\\" + oddKey);
  // A key with neither values nor subkeys leaves no trace except its own line, so it would be lost
  // if only values were written.
  tree.CreateKey("Software\\Empty");
  tree.SetValue("Software\\" + oddKey, oddName, Value::String(allBytes));
  // Empty fields are the hard case for a format that separates its fields with spaces: here both
  // the name and the text are empty, and below there is a binary value without bytes.
  tree.SetValue("Software\\" + oddKey, "", Value::String(""));
  tree.SetValue("Software\\" + oddKey, "blob",
                Value::Binary(std::span(reinterpret_cast<const uint8_t*>(allBytes.data()), 256)));
  tree.SetValue("Software\\" + oddKey, "num", Value::Dword(0xdeadbeef));
  tree.SetValue("Software\\" + oddKey, "zero", Value::Binary({}));

  const std::string text = platform::registry::FormatRegistryText(tree);
  RegistryTree back;
  ParseError error;
  ASSERT_TRUE(platform::registry::ParseRegistryText(text, &back, &error)) << error.line << ": " << error.reason;
  // Comparing the two texts covers every key and value at once. The lookups that follow check that
  // the contents are also right, and not just the same wrong text twice.
  EXPECT_EQ(platform::registry::FormatRegistryText(back), text);
  EXPECT_TRUE(back.KeyExists("Software\\Empty"));
  Value value;
  ASSERT_EQ(back.GetValue("Software\\" + oddKey, oddName, &value), Status::Ok);
  EXPECT_EQ(value, Value::String(allBytes));
  ASSERT_EQ(back.GetValue("Software\\" + oddKey, "blob", &value), Status::Ok);
  EXPECT_EQ(value.type, ValueType::Binary);
  EXPECT_EQ(value.bytes, allBytes);
  ASSERT_EQ(back.GetValue("Software\\" + oddKey, "num", &value), Status::Ok);
  EXPECT_EQ(value.AsDword(), 0xdeadbeefu);
  ASSERT_EQ(back.GetValue("Software\\" + oddKey, "", &value), Status::Ok);
  EXPECT_EQ(value, Value::String(""));
  ASSERT_EQ(back.GetValue("", "root value", &value), Status::Ok);
  EXPECT_EQ(value, Value::String("at the root"));
  // One record per line: no raw control byte or space inside a field.
  for (const char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f));
}

TEST(RegistryFileTest, HandWrittenFileWithCrlfAndComments) {
  // Line ends with a carriage return, a comment and a blank line are all accepted. The space in
  // the key's name must be written as %20, because a bare space ends a field.
  const std::string text =
      "quarnel-registry 1\r\n"
      "# written by hand\r\n"
      "\r\n"
      "key Software\\Microsoft\\DirectPlay\\Applications\\Quarnel%20Demo\r\n"
      "string LANG FR\r\n"
      "dword Verbose 0000002a\r\n";
  RegistryTree tree;
  ASSERT_TRUE(platform::registry::ParseRegistryText(text, &tree));
  Value value;
  ASSERT_EQ(tree.GetValue("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo", "LANG", &value), Status::Ok);
  EXPECT_EQ(value, Value::String("FR"));
  ASSERT_EQ(tree.GetValue("Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo", "verbose", &value),
            Status::Ok);
  // The digits are hexadecimal: 2a is 2 * 16 + 10 = 42.
  EXPECT_EQ(value.AsDword(), 42u);
}

TEST(RegistryFileTest, AFileWithoutTheVersionLineIsRefused) {
  for (const char* text : {"", "quarnel-registry 2\n", "key A\nstring x y\n"}) {
    RegistryTree tree;
    ParseError error;
    EXPECT_FALSE(platform::registry::ParseRegistryText(text, &tree, &error)) << text;
    EXPECT_EQ(error.line, 1u) << text;
    EXPECT_FALSE(error.reason.empty());
  }
}

// A line that cannot be read between two good ones: the good values are read, the line is counted
// and the text written from the tree puts it back, a value line under its key, a key line with the
// lines under it after the keys, where a second read finds it again.
TEST(RegistryFileTest, ALineThatCannotBeReadIsSkippedKeptAndWrittenBack) {
  // D and 512 names below it make 513 levels, one more than the tree takes.
  std::string deep = "key D";
  for (int i = 0; i < 512; ++i) deep += "\\d";
  // One character more than a key name may have.
  const std::string tooLong = "key Software\\" + std::string(256, 'n');
  struct Case {
    std::string line;
    bool keyLine;  // the line stands for a key, and takes the value under it along
    bool refused;  // a well-formed key line whose key the tree cannot hold
  };
  // "\r\r" leaves a line that ends in a carriage return once its CRLF end is taken off.
  const Case cases[] = {
      {"string x", false, false},
      {"string x y z", false, false},
      {"string x %4", false, false},
      {"string x %G0", false, false},
      {"string x \x01", false, false},
      {"dword x 123", false, false},
      {"dword x 1234567890", false, false},
      {"dword x 0000000g", false, false},
      {"qword x 00000000", false, false},
      {" string x y", false, false},
      {"string x y\r\r", false, false},
      {"key", true, false},
      {"key A\\\\B", true, false},
      {"key \\A", true, false},
      {"key A%5CB", true, false},
      {"key A B", true, false},
      {tooLong, true, true},
      {deep, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    // The tested line is the fifth, after the header, atRoot, the Kept key and its value. A good
    // value follows directly, to show which key it ends up under.
    const std::string text = "quarnel-registry 1\nstring atRoot 0\nkey Software\\Kept\nstring before 1\n" + c.line +
                             "\nstring under 2\nkey Software\\After\nstring after 3\n";
    RegistryTree tree;
    platform::registry::SkippedLines skipped;
    ASSERT_TRUE(platform::registry::ParseRegistryText(text, &tree, nullptr, &skipped));
    // The two counters exclude each other: a line that cannot be read adds to malformed, and a
    // readable key the tree cannot hold adds to keys.
    EXPECT_EQ(c.refused ? skipped.keys : skipped.malformed, 1u);
    EXPECT_EQ(c.refused ? skipped.firstKey : skipped.firstMalformed, 5u);
    EXPECT_EQ(c.refused ? skipped.malformed : skipped.keys, 0u);
    Value value;
    EXPECT_EQ(tree.GetValue("", "atRoot", &value), Status::Ok);
    EXPECT_EQ(tree.GetValue("Software\\Kept", "before", &value), Status::Ok);
    EXPECT_EQ(tree.GetValue("Software\\After", "after", &value), Status::Ok);
    EXPECT_EQ(tree.GetValue("Software\\Kept", "under", &value), c.keyLine ? Status::NotFound : Status::Ok)
        << "a value under a key line that cannot be read belongs to no key";
    std::vector<std::string> names;
    ASSERT_EQ(tree.ListSubkeys("", &names), Status::Ok);
    // A refused key must not leave its upper levels behind. Had the deep chain been created down
    // to the limit, D would be listed here.
    EXPECT_EQ(names, std::vector<std::string>{"Software"});

    const std::string written = platform::registry::FormatRegistryText(tree);
    // After sorts before Kept, so Kept becomes the last key, and what is kept under it comes at
    // the end of the text.
    const std::string keys =
        "quarnel-registry 1\nstring atRoot 0\nkey Software\\After\nstring after 3\nkey Software\\Kept\nstring before "
        "1\n";
    // A bad key line goes to the end together with its value line. A bad value line stays under
    // Kept, but after the good values, so "under" now comes before it.
    EXPECT_EQ(written, c.keyLine ? keys + c.line + "\nstring under 2\n" : keys + "string under 2\n" + c.line + "\n");
    RegistryTree again;
    ASSERT_TRUE(platform::registry::ParseRegistryText(written, &again));
    // Reading and writing once more changes nothing, so kept lines do not wander or pile up with
    // each save.
    EXPECT_EQ(platform::registry::FormatRegistryText(again), written);
  }
}

TEST(RegistryFileTest, MalformedRootLinesStayBeforeTheFirstKey) {
  const std::string text = "quarnel-registry 1\nbad root line\nstring atRoot 0\nkey A\nstring a 1\n";
  RegistryTree tree;
  ASSERT_TRUE(platform::registry::ParseRegistryText(text, &tree));
  // The bad line moves behind the root's good value but stays ahead of key A. Written any later,
  // it would belong to A on the next read.
  EXPECT_EQ(platform::registry::FormatRegistryText(tree),
            "quarnel-registry 1\nstring atRoot 0\nbad root line\nkey A\nstring a 1\n");
}

TEST(RegistryFileTest, OnlyKeysWithValuesOrWithoutSubkeysGetALineSoADeepChainStaysSmall) {
  RegistryTree tree;
  // Valued gets a line for its value although it has a subkey. Below has only a subkey and gets
  // none, because Leaf's path already implies it.
  std::string path = "Software\\Valued";
  tree.CreateKey(path + "\\Below\\Leaf");
  tree.SetValue(path, "v", Value::Dword(1));
  tree.CreateKey("Software\\Empty");
  std::string chain = "Chain";
  // Chain and 511 names below it give exactly the 512 levels allowed, each added name at the full
  // 255 characters. The path is 5 + 511 * 256 = 130821 characters long, so a line for each key
  // along it would add up to more than 33 million.
  for (int i = 1; i < 512; ++i) chain += "\\" + std::string(255, static_cast<char>('a' + i % 26));
  ASSERT_EQ(tree.CreateKey(chain), Status::Ok);
  tree.SetValue(chain, "end", Value::String("x"));

  const std::string text = platform::registry::FormatRegistryText(tree);
  // The chain's path is written once, not once per key along it.
  EXPECT_LT(text.size(), 2 * chain.size());
  size_t keyLines = 0;
  // Looking for the line break together with the word counts only lines that start with it. The
  // header comes first, so even the first key line has a break before it.
  for (size_t at = text.find("\nkey "); at != std::string::npos; at = text.find("\nkey ", at + 1)) ++keyLines;
  EXPECT_EQ(keyLines, 4u) << "the chain's end, Empty, Valued and Leaf";
  RegistryTree back;
  ASSERT_TRUE(platform::registry::ParseRegistryText(text, &back));
  EXPECT_EQ(platform::registry::FormatRegistryText(back), text);
  // Below had no line of its own, so it exists again only because reading Leaf's path creates the
  // keys on the way.
  EXPECT_TRUE(back.KeyExists("Software\\Valued\\Below"));
  EXPECT_TRUE(back.KeyExists("Software\\Empty"));
  Value value;
  EXPECT_EQ(back.GetValue(chain, "end", &value), Status::Ok);
}

}  // namespace
