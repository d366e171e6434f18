// Base node factory.
#include "motion/CMNodeCtrl.h"

#include <new>

#include "motion/CMNode.h"

// Makes a node for exactly CMNode, not for derived classes; the caller must release its reference.
CMNode* CMNodeCtrl::CreateNode(const std::type_info& type, const char* name) {
  if (type != typeid(CMNode)) return nullptr;
  auto* node = new (std::nothrow) CMNode(name);
  if (node != nullptr) node->AddRef();
  return node;
}
