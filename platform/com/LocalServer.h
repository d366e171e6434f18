// LocalServer: a program's class served on the session bus: a class object that makes one new
// object per creation request, each at its own path, and releases it when its creator asks or
// leaves the bus.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/com/BusObject.h"

namespace platform::com {

class BusConnection;

class LocalServer {
 public:
  // What serves one created object: the maker adds its methods and signals to the bus object
  // (the server publishes them) and returns the owner of its state, which goes when the object
  // is released.
  class Instance {
   public:
    virtual ~Instance() = default;
  };
  using Maker = std::function<std::unique_ptr<Instance>(BusObject& object)>;

  // Serves the class object at ClassObjectPathOf(progId) on `connection`, which must own
  // BusNameOf(progId). The connection must outlive the server.
  LocalServer(BusConnection& connection, const std::string& progId, Maker maker);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::size_t InstanceCount() const { return m_instances.size(); }

 private:
  struct Served {
    std::string creator;
    // The instance goes first: it may still use the object while it ends.
    std::unique_ptr<BusObject> object;
    std::unique_ptr<Instance> instance;
  };

  std::string Create(const std::string& creator);
  bool Release(const std::string& path, const std::string& caller);
  void ReleaseAllOf(const std::string& creator);

  BusConnection& m_connection;
  std::string m_basePath;
  Maker m_maker;
  BusObject m_classObject;
  std::map<std::string, Served> m_instances;  // by path
  std::set<std::string> m_watchedCreators;
  unsigned m_nextInstance = 1;
  // Watches of the connection outlive the server: they check this first.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform::com
