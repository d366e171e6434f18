// CMenuCallback: binding and the calls by kind.
#include "frontend/CMenuCallback.h"

namespace {

template <class Function>
void Bind(int& kind, CMenuCallback::Binding& slot, int newKind, Function&& function) {
  // Returns before either field is written, so an empty function cannot replace a working binding.
  if (!function) return;
  // The kind and the variant's alternative change together. Each Invoke tests the kind and then
  // calls std::get, which would throw if the two disagreed.
  kind = newKind;
  slot = std::forward<Function>(function);
}

}  // namespace

void CMenuCallback::Set0(Procedure0 function) { Bind(m_kind, m_function, kProcedure0, std::move(function)); }

void CMenuCallback::Set1(Procedure1 function) { Bind(m_kind, m_function, kProcedure1, std::move(function)); }

void CMenuCallback::Set2(Procedure2 function) { Bind(m_kind, m_function, kProcedure2, std::move(function)); }

void CMenuCallback::Set6(Function1 function) { Bind(m_kind, m_function, kFunction1, std::move(function)); }

int CMenuCallback::Invoke0() const {
  if (m_kind != kProcedure0) return kUnbound;
  std::get<Procedure0>(m_function)();
  return 0;
}

int CMenuCallback::Invoke1(const MenuValue& a) const {
  if (m_kind == kProcedure1) {
    std::get<Procedure1>(m_function)(a);
    return 0;
  }
  // The result is passed on unchanged, so a bound function that returns -1 looks the same to the
  // caller as an unbound record.
  if (m_kind == kFunction1) return std::get<Function1>(m_function)(a);
  return kUnbound;
}

int CMenuCallback::Invoke2(const MenuValue& a, const MenuValue& b) const {
  if (m_kind != kProcedure2) return kUnbound;
  std::get<Procedure2>(m_function)(a, b);
  return 0;
}
