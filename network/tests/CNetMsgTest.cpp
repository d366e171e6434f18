/*
 * Checks the text form of a set of name=value pairs in both directions: a message is filled by Set
 * or Parse, then read back through Get, First and Next, or Serialize. The text opens with four hex
 * digits giving its total length, those four included. Each pair follows as four hex digits,
 * name=value and a closing 0 that its length counts. Set reports a refusal by returning 0, while
 * Parse leaves an error code and text in the message it returns.
 */
#include "network/CNetMsg.h"

#include <gtest/gtest.h>

namespace {

TEST(CNetMsgTest, PairsAreWrittenInNameOrderWithHexLengths) {
  CNetMsg empty;
  EXPECT_EQ(empty.Serialize(), "0004");

  CNetMsg one;
  ASSERT_EQ(one.Set("WINNERID", "5"), 1);
  // WINNERID=5 is 10 characters and the closing 0 makes 11, hence 000B; with the pair's own length
  // digits and the total's, 4 + 4 + 11 = 19, hence 0013.
  EXPECT_EQ(one.Serialize(), "0013000BWINNERID=50");

  CNetMsg two;
  two.Set("WINNERID", "5");
  two.Set("LOOSERID", ";7;9");
  EXPECT_EQ(two.Serialize(), "0025000ELOOSERID=;7;90000BWINNERID=50");

  // Upper case before lower case, a name before its extensions, bytes 0x80-0x9F by their
  // Windows-1252 characters (0x80, the euro sign, after 0xFF).
  CNetMsg ordered;
  for (const char* name : {"b", "B", "AB", "A", "\x80", "\xFF"}) ordered.Set(name, "");
  std::string name;
  std::string value;
  std::vector<std::string> names;
  for (bool more = ordered.First(&name, &value); more; more = ordered.Next(&name, &value)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "AB", "B", "b", "\xFF", "\x80"}));
}

TEST(CNetMsgTest, SetKeepsTheFirstValueAndParseTheLast) {
  CNetMsg message;
  EXPECT_EQ(message.Set("Action", "STAG"), 1);
  EXPECT_EQ(message.Set("Action", "STOS"), 0);
  std::string value;
  ASSERT_EQ(message.Get("Action", &value), 1);
  EXPECT_EQ(value, "STAG");
  EXPECT_EQ(message.Get("Missing", &value), 0);

  CNetMsg parsed = CNetMsg::Parse("0024000CAction=STAG0000CAction=STOS0");
  ASSERT_EQ(parsed.Get("Action", &value), 1);
  EXPECT_EQ(value, "STOS");
  EXPECT_EQ(parsed.GetLastError(), CNetMsg::kNoError);
}

TEST(CNetMsgTest, ParsingStopsAtTheFirstMalformedEntryKeepingThoseBefore) {
  struct Case {
    const char* text;
    int error;
    const char* errorStart;
  };
  // The first entry ends after 19 characters and is sound in each case, so the error comes from
  // what follows it: a last character other than 0, a G among the length digits, only two digits
  // left, a length of 9 with 4 characters remaining, no = sign, and a length of 0 that leaves no
  // closing character.
  const Case cases[] = {
      {"0019000BWINNERID=500004A=BX", CNetMsg::kErrBadEntryEnd, "Caractère de fin"},
      {"0019000BWINNERID=500G4A=B0", CNetMsg::kErrBadLength, "Taille d'association non valide (format"},
      {"0019000BWINNERID=5000", CNetMsg::kErrEndOfMessage, "Unexpected End"},
      {"0019000BWINNERID=500009A=B0", CNetMsg::kErrEntryPastEnd, "Taille d'association non valide (dépassement"},
      {"0019000BWINNERID=500003AB0", CNetMsg::kErrNoSeparator, "Impossible de trouver"},
      {"0019000BWINNERID=500000", CNetMsg::kErrBadEntryEnd, "Caractère"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CNetMsg message = CNetMsg::Parse(c.text);
    EXPECT_EQ(message.GetLastError(), c.error);
    EXPECT_EQ(std::string(message.GetLastErrorText()).rfind(c.errorStart, 0), 0u);
    std::string value;
    ASSERT_EQ(message.Get("WINNERID", &value), 1);
    EXPECT_EQ(value, "5");
  }
}

TEST(CNetMsgTest, ReadsLowerCaseLengthsValuesWithEqualsSignsAndStopsAtNul) {
  CNetMsg message = CNetMsg::Parse("0012000aKEY=a=b=c0");
  std::string value;
  ASSERT_EQ(message.Get("KEY", &value), 1);
  EXPECT_EQ(value, "a=b=c");
  EXPECT_EQ(message.Serialize(), "0012000AKEY=a=b=c0") << "written back in upper case, value unchanged";
  EXPECT_EQ(CNetMsg::Parse(message.Serialize()).Get("KEY", &value), 1);
  EXPECT_EQ(value, "a=b=c");

  // The NUL is added as a separate character because a string literal holding it would already be
  // cut there when converted to std::string.
  const std::string withNul = std::string("000A0006KEY=v0") + '\0' + "0004X=Y0";
  CNetMsg cut = CNetMsg::Parse(withNul);
  EXPECT_EQ(cut.Get("X", &value), 0) << "the text ends at its NUL";
  EXPECT_EQ(CNetMsg::Parse("00").Serialize(), "0004") << "shorter than the total: empty";
}

TEST(CNetMsgTest, OverLongNamesValuesOrTextsAreRefusedNotCut) {
  CNetMsg message;
  EXPECT_EQ(message.Set(std::string(CNetMsg::kMaxName + 1, 'N'), "v"), 0);
  EXPECT_EQ(message.Set("N", std::string(CNetMsg::kMaxValue + 1, 'v')), 0);
  EXPECT_EQ(message.Set("A=B", "v"), 0) << "a name never holds =";
  EXPECT_EQ(message.Set(std::string(CNetMsg::kMaxName, 'N'), std::string(CNetMsg::kMaxValue, 'v')), 1);
  // Each pair adds 1156 characters: the fourth would pass 4095.
  for (char c : {'A', 'B'})
    EXPECT_EQ(message.Set(std::string(CNetMsg::kMaxName, c), std::string(CNetMsg::kMaxValue, 'v')), 1);
  EXPECT_EQ(message.Set(std::string(CNetMsg::kMaxName, 'C'), std::string(CNetMsg::kMaxValue, 'v')), 0);
  EXPECT_LE(message.Serialize().size(), CNetMsg::kMaxText);

  // The length 0403 is 1027: K= takes 2, the value 1024 and the closing 0 one more. The entry is
  // well formed, so parsing steps over it and still reaches A=B.
  const std::string longValue = "00000403K=" + std::string(CNetMsg::kMaxValue + 1, 'v') + "0";
  CNetMsg parsed = CNetMsg::Parse(longValue + "0004A=B0");
  std::string value;
  EXPECT_EQ(parsed.Get("K", &value), 0) << "a value over 1023 bytes is skipped";
  EXPECT_EQ(parsed.Get("A", &value), 1);
  EXPECT_EQ(value, "B");

  message.Clear();
  EXPECT_EQ(message.Serialize(), "0004");
}

}  // namespace
