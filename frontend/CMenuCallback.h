// CMenuCallback: the binding through which a menu item, a page or a text variable calls a function
// of some other part of the game, with typed values.
#pragma once

#include <functional>
#include <string>
#include <variant>

// A value a binding passes: a choice's index, a slider's value, or a text the bound function
// fills in.
using MenuValue = std::variant<int, float, std::reference_wrapper<std::string>>;

// Kinds: -1 unbound; 0, 1 and 2 a procedure of no, one or two values; 6 a function of one value
// whose int result is passed back. An Invoke whose number of values does not match the kind calls
// nothing and answers -1; so does an unbound record. The bound function reads the value it
// expects (std::get_if) and ignores the others.
class CMenuCallback {
 public:
  static constexpr int kUnbound = -1;
  static constexpr int kProcedure0 = 0;
  static constexpr int kProcedure1 = 1;
  static constexpr int kProcedure2 = 2;
  static constexpr int kFunction1 = 6;

  using Procedure0 = std::function<void()>;
  using Procedure1 = std::function<void(const MenuValue&)>;
  using Procedure2 = std::function<void(const MenuValue&, const MenuValue&)>;
  using Function1 = std::function<int(const MenuValue&)>;
  using Binding = std::variant<std::monostate, Procedure0, Procedure1, Procedure2, Function1>;

  // Bind with kind 0, 1, 2 or 6; an empty function leaves the record as it was.
  void Set0(Procedure0 function);
  void Set1(Procedure1 function);
  void Set2(Procedure2 function);
  void Set6(Function1 function);

  // Kind 0: calls, 0. Otherwise -1.
  int Invoke0() const;
  // Kind 1: calls, 0; kind 6: the function's result. Otherwise -1.
  int Invoke1(const MenuValue& a) const;
  // Kind 2: calls, 0. Otherwise -1.
  int Invoke2(const MenuValue& a, const MenuValue& b) const;

  int GetKind() const { return m_kind; }
  bool IsBound() const { return m_kind != kUnbound; }

 private:
  int m_kind = kUnbound;
  Binding m_function;
};
