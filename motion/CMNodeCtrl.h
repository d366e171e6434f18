// CMNodeCtrl: node factory interface of the motion-node library: node kinds chosen by type identity.
#pragma once

#include <typeinfo>

class CMNode;

// CMNodeCtrl creates nodes by the type record of their class. The base factory knows only the
// plain CMNode: it returns one with one reference taken for the caller.
class CMNodeCtrl {
 public:
  CMNodeCtrl() = default;
  CMNodeCtrl(const CMNodeCtrl&) = delete;
  CMNodeCtrl& operator=(const CMNodeCtrl&) = delete;
  virtual ~CMNodeCtrl() = default;

  // Null for a type this factory does not make.
  virtual CMNode* CreateNode(const std::type_info& type, const char* name);
};
