// Helpers for parameter descriptors: the shared descriptor a class hands to every caller, and a
// scoped hold on a descriptor that may be new or shared.
#pragma once

#include <utility>

#include "framework/CNodParam.h"

namespace framework::detail {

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

// Holds a descriptor returned by GetParamDesc for a scope: AddRef now, Release at the end, which
// frees it only when it was made for the call.
class ParamDescHold {
 public:
  explicit ParamDescHold(CNodParam* desc) : m_desc(desc) {
    if (m_desc) {
      m_desc->AddRef();
    }
  }
  ~ParamDescHold() {
    if (m_desc) {
      m_desc->Release();
    }
  }
  ParamDescHold(const ParamDescHold&) = delete;
  ParamDescHold& operator=(const ParamDescHold&) = delete;

  CNodParam* Get() const { return m_desc; }

 private:
  CNodParam* m_desc;
};

}  // namespace framework::detail
