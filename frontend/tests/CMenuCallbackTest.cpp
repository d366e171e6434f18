// Menu bindings: each kind calls its function with the values it takes; a call with the wrong
// number of values, or on an unbound record, calls nothing and answers -1.
#include "frontend/CMenuCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each record is invoked with none, one and two values, and the shared call log shows which
// functions really ran. A procedure that runs answers 0, while the function of kind 6 passes on
// its own result, here 1.5 * 10 = 15.
TEST(CMenuCallbackTest, EachKindAnswersOnlyItsOwnArity) {
  std::vector<std::string> calls;
  CMenuCallback none;
  CMenuCallback procedure0;
  procedure0.Set0([&] { calls.push_back("0"); });
  CMenuCallback procedure1;
  procedure1.Set1([&](const MenuValue& v) { calls.push_back("1:" + std::to_string(std::get<int>(v))); });
  CMenuCallback procedure2;
  procedure2.Set2([&](const MenuValue& a, const MenuValue& b) {
    calls.push_back("2:" + std::to_string(std::get<int>(a)) + "," + std::to_string(std::get<int>(b)));
  });
  CMenuCallback function1;
  function1.Set6([&](const MenuValue& v) {
    calls.push_back("6");
    return static_cast<int>(std::get<float>(v) * 10.0f);
  });
  struct Case {
    const CMenuCallback* record;
    int kind;
    int invoke0;
    int invoke1;
    int invoke2;
  };
  for (const Case& c : {Case{&none, -1, -1, -1, -1}, Case{&procedure0, 0, 0, -1, -1}, Case{&procedure1, 1, -1, 0, -1},
                        Case{&procedure2, 2, -1, -1, 0}, Case{&function1, 6, -1, 15, -1}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.record->GetKind(), c.kind);
    // The value's type has to suit the bound function: std::get throws when the variant holds
    // another type, and only kind 6 reads a float.
    const MenuValue value = c.kind == 6 ? MenuValue(1.5f) : MenuValue(3);
    EXPECT_EQ(c.record->Invoke0(), c.invoke0);
    EXPECT_EQ(c.record->Invoke1(value), c.invoke1);
    EXPECT_EQ(c.record->Invoke2(value, MenuValue(4)), c.invoke2);
  }
  // Of the fifteen invocations only the four with the matching number of values reach a function.
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "1:3", "2:3,4", "6"}));
}

TEST(CMenuCallbackTest, AnEmptyFunctionLeavesTheRecordAsItWas) {
  CMenuCallback record;
  record.Set1(CMenuCallback::Procedure1());
  EXPECT_FALSE(record.IsBound());
  int got = 0;
  record.Set1([&](const MenuValue& v) { got = std::get<int>(v); });
  // An empty function of another kind does not unbind the record either: kind and function stay
  // those of the last successful Set1.
  record.Set0(CMenuCallback::Procedure0());
  EXPECT_EQ(record.GetKind(), CMenuCallback::kProcedure1);
  EXPECT_EQ(record.Invoke1(7), 0);
  EXPECT_EQ(got, 7);
}

TEST(CMenuCallbackTest, ATextValueIsFilledInByTheFunction) {
  CMenuCallback variable;
  // The value is const but holds a reference to the caller's string, so the function can write its
  // answer straight into it. The string must outlive the call.
  variable.Set1([](const MenuValue& v) { std::get<std::reference_wrapper<std::string>>(v).get() = "filled"; });
  std::string text;
  EXPECT_EQ(variable.Invoke1(std::ref(text)), 0);
  EXPECT_EQ(text, "filled");
}

}  // namespace
