// IAexception: the family of exceptions through which every failure of a computer pilot travels
// to the AI behaviour that runs it: IAexception itself and its kinds IAnoparcours (no active
// course), IAbadparcours (a course that is not valid or has no start line) and IAnoISAF (a boat's
// racing-rules data not initialised). Each carries its message text.
#pragma once

#include <stdexcept>
#include <string>

class IAexception : public std::runtime_error {
 public:
  explicit IAexception(const std::string& message) : std::runtime_error(message) {}
};

class IAnoparcours : public IAexception {
 public:
  explicit IAnoparcours(const std::string& message) : IAexception(message) {}
};

class IAbadparcours : public IAexception {
 public:
  explicit IAbadparcours(const std::string& message) : IAexception(message) {}
};

class IAnoISAF : public IAexception {
 public:
  explicit IAnoISAF(const std::string& message) : IAexception(message) {}
};
