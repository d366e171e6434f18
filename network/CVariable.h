// CVariable: one pair of a name/value message.
#pragma once

#include <string>

// The name never holds "=" (the first "=" of an entry ends the name); the value may hold any
// byte. CNetMsg keeps names to kMaxName and values to kMaxValue bytes.
class CVariable {
 public:
  CVariable(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}
  virtual ~CVariable() = default;

  const std::string& GetName() const { return m_name; }
  const std::string& GetValue() const { return m_value; }
  void SetValue(std::string value) { m_value = std::move(value); }

 private:
  std::string m_name;
  std::string m_value;
};
