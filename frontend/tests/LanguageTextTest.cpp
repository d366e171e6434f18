// The language files' grammar: tokens cut at separators, quoted texts and their line breaks, the
// lines of a file with its comments and its first faulty line, and the lookup of a text with its
// arguments and variables.
#include "frontend/LanguageText.h"

#include <gtest/gtest.h>

#include "frontend/MenuError.h"

namespace {

using frontend::LanguageFault;
using frontend::NextToken;
using frontend::ParseQuotedText;
using frontend::ResolveText;
using frontend::TextTable;
using frontend::TextVariables;

// NextToken takes its source by reference: it returns the trimmed token and cuts the token and its
// separator off the front. From "  KEY ( "x" )" it returns "KEY" and leaves " "x" )", whose
// leading space stays because only the token is trimmed. With no separator the whole string is the
// token and nothing is left.
TEST(LanguageTextTest, ATokenEndsAtTheFirstSeparatorWithoutWhiteSpaceAround) {
  struct Case {
    const char* source;
    const char* token;
    const char* rest;
  };
  for (const Case& c :
       {Case{"  KEY ( \"x\" )", "KEY", " \"x\" )"}, Case{"\tK,\"t\",", "K", "\"t\","},
        Case{"no separator \r\n", "no separator", ""}, Case{"( \"x\")", "", " \"x\")"}, Case{"", "", ""}}) {
    SCOPED_TRACE(c.source);
    std::string source = c.source;
    EXPECT_EQ(NextToken(source, "(,)"), c.token);
    EXPECT_EQ(source, c.rest);
  }
  // What one call leaves is the input of the next, so repeated calls walk through the list; "b"
  // has no separator behind it and empties the string.
  std::string arguments = "K| a |b";
  EXPECT_EQ(NextToken(arguments, "|"), "K");
  EXPECT_EQ(NextToken(arguments, "|"), "a");
  EXPECT_EQ(NextToken(arguments, "|"), "b");
  EXPECT_EQ(arguments, "");
}

TEST(LanguageTextTest, AQuotedTextMustEndWithASeparator) {
  struct Case {
    const char* rest;
    const char* text;  // null: "Chaine non reconnue"
  };
  // The backslash and n in a source are two characters that become one line break. " junk" passes
  // because nothing behind the separator is looked at, whereas "x" between the closing quote and
  // the comma fails.
  for (const Case& c : {Case{" \"x\\ny\" ) junk", "x\ny"}, Case{"\"t\",", "t"}, Case{"\"a\\nb\\n\"(", "a\nb\n"},
                        Case{"\"\")", ""}, Case{"\"t\"", nullptr}, Case{"\"t\" x,", nullptr}, Case{"t\",", nullptr},
                        Case{"\"open", nullptr}, Case{"", nullptr}}) {
    SCOPED_TRACE(c.rest);
    std::string rest = c.rest;
    if (c.text == nullptr) {
      try {
        ParseQuotedText(rest);
        ADD_FAILURE() << "no error";
      } catch (const MenuError& error) {
        EXPECT_STREQ(error.what(), "Chaine non reconnue");
      }
    } else {
      EXPECT_EQ(ParseQuotedText(rest), c.text);
    }
  }
}

TEST(LanguageTextTest, AFileIsReadUpToItsFirstFaultyLine) {
  // OLD is there beforehand to show that reading adds to the table and does not clear it.
  TextTable table{{"OLD", "kept"}};
  LanguageFault fault;
  const char* file = "A ( \"x\\ny\" ) junk\r\nB,\"t\",\r\n// C, \"z\"\r\nD \"bad\"\r\nE(\"never\")\r\n";
  EXPECT_FALSE(frontend::ReadLanguageText(file, table, fault));
  EXPECT_EQ(fault.line, 4);
  EXPECT_EQ(fault.text, "D \"bad\"");
  EXPECT_EQ(fault.error, "Chaine non reconnue");
  EXPECT_EQ(table, (TextTable{{"A", "x\ny"}, {"B", "t"}, {"OLD", "kept"}}));
}

TEST(LanguageTextTest, CommentsEmptyKeysAndLaterEntries) {
  TextTable table;
  LanguageFault fault;
  // Blank lines are no fault, an entry with an empty key is dropped without one, and the second K
  // replaces the first.
  EXPECT_TRUE(frontend::ReadLanguageText("K(\"one\")\n\n   \n//(,)\"\n(\"no key\")\nK,\"two\",\nL \t( \"\xE9t\xE9\" )",
                                         table, fault));
  EXPECT_EQ(table, (TextTable{{"K", "two"}, {"L", "\xE9t\xE9"}}));
}

TEST(LanguageTextTest, ALookupTakesItsArgumentsInOrderAndShowsAMissingKey) {
  const TextTable texts{{"K", "#-#-#"}, {"B", "[#]"}, {"V", "#{NAME}{NONE}{"}, {"E", ""}, {"H", "#x#"}};
  TextVariables variables;
  // The variable's value contains its own name in braces, so the V row shows that inserted text is
  // not expanded again.
  variables["NAME"].Set1(
      [](const MenuValue& v) { std::get<std::reference_wrapper<std::string>>(v).get() = "#{NAME}"; });
  struct Case {
    const char* lookup;
    const char* shown;
  };
  // Each # takes the next argument: "K|a|b" leaves the third # standing, and "K|a|b|c|d" drops d.
  // An empty argument still uses up its #, so "H||y" turns "#x#" into "xy".
  for (const Case& c :
       {Case{"", ""}, Case{"K|a|b", "a-b-#"}, Case{"K|a|b|c|d", "a-b-c"}, Case{"B| a |", "[a]"}, Case{"Z|a", "!Z"},
        Case{"Z", "!Z"}, Case{"V|1", "1#{NAME}{NONE}{"}, Case{"E|x", ""}, Case{"H||y", "xy"}, Case{" K ", "#-#-#"}}) {
    SCOPED_TRACE(c.lookup);
    EXPECT_EQ(ResolveText(texts, variables, c.lookup), c.shown);
  }
}

}  // namespace
