// ParamSupport: helpers of parameter reflection: the dispatch of a path step between a class and its base, the
// shared descriptor a class hands to every caller, and a scoped hold on a descriptor that may be
// new or shared.
#pragma once

#include <cstdint>
#include <utility>

#include "framework/nod/CNodParam.h"
#include "framework/nod/CNodStack.h"

namespace framework::detail {

// One parameter operation of a class whose own parameters are numbered from firstOwn: `none`
// when the path is null, empty or used up; base() when the next index belongs to a base class
// (not consumed); own(index) after consuming an index of the class's own.
template <class Result, class Base, class Own>
Result DispatchParam(CNodStack* path, std::int32_t firstOwn, Result none, Base base, Own own) {
  std::int32_t index = 0;
  switch (path ? path->TakeStep(firstOwn, &index) : CNodStack::Step::kNone) {
    case CNodStack::Step::kNone: return none;
    case CNodStack::Step::kBase: return base();
    case CNodStack::Step::kOwn: break;
  }
  return own(index);
}

// One descriptor shared by every instance of a class ("Count", "Inactif"). Made on first use and
// retained for the whole run, so callers' AddRef/Release pairs never free it; at exit its count
// is dropped to 0 and it is deleted directly.
template <class Desc>
class SharedParamDesc {
 public:
  template <class... Args>
  explicit SharedParamDesc(Args&&... args) : m_desc(new Desc(std::forward<Args>(args)...)) {
    m_desc->AddRef();
  }
  ~SharedParamDesc() {
    m_desc->SetRefCount(0);
    delete m_desc;
  }
  SharedParamDesc(const SharedParamDesc&) = delete;
  SharedParamDesc& operator=(const SharedParamDesc&) = delete;

  Desc* Get() const { return m_desc; }

 private:
  Desc* m_desc;
};

}  // namespace framework::detail
