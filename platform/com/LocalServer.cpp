// LocalServer: the class object's two methods and the instances' lives.
#include "platform/com/LocalServer.h"

#include "platform/com/BusConnection.h"
#include "platform/com/BusNames.h"
#include "platform/com/Result.h"
#include "platform/log/Log.h"

namespace platform::com {

LocalServer::LocalServer(BusConnection& connection, const std::string& progId, Maker maker)
    : m_connection(connection),
      m_basePath(ClassObjectPathOf(progId)),
      m_maker(std::move(maker)),
      m_classObject(connection, m_basePath) {
  m_classObject.AddMethod(kClassObjectInterface, "CreateInstance", "", "s",
                          [this](const BusValues&) { return BusValues{Create(m_classObject.CurrentSender())}; });
  m_classObject.AddMethod(kClassObjectInterface, "Release", "s", "i", [this](const BusValues& arguments) {
    // The sender is read while its request is being handled and passed on, so that Release can
    // compare it with the object's creator.
    const bool released = Release(std::get<std::string>(arguments[0]), m_classObject.CurrentSender());
    return BusValues{released ? kOk : kErrInvalidArgument};
  });
  m_classObject.Finish();
}

LocalServer::~LocalServer() = default;

std::string LocalServer::Create(const std::string& creator) {
  // The first object gets "/instance1" below the base path. Releasing an object does not turn the
  // counter back, so a late request for a released path does not reach a newer object.
  const std::string path = m_basePath + "/instance" + std::to_string(m_nextInstance++);
  Served served;
  served.creator = creator;
  served.object = std::make_unique<BusObject>(m_connection, path);
  // The maker adds its methods and signals before Finish is called, and the path goes back to the
  // caller only after both.
  served.instance = m_maker(*served.object);
  served.object->Finish();
  m_instances.emplace(path, std::move(served));
  // The insert succeeds only for a creator not yet watched, so one that makes three objects gets a
  // single watch, which releases all three.
  if (m_watchedCreators.insert(creator).second) {
    // The callback holds only a weak reference to m_alive. Once the server is destroyed the lock
    // fails, and `this` is not touched.
    m_connection.WatchNameVanished(creator, [this, alive = std::weak_ptr<bool>(m_alive)](const std::string& name) {
      if (alive.lock()) ReleaseAllOf(name);
    });
  }
  return path;
}

bool LocalServer::Release(const std::string& path, const std::string& caller) {
  const auto found = m_instances.find(path);
  // An unknown path and a caller other than the creator get the same refusal, sent back as
  // kErrInvalidArgument.
  if (found == m_instances.end() || found->second.creator != caller) return false;
  m_instances.erase(found);
  return true;
}

void LocalServer::ReleaseAllOf(const std::string& creator) {
  // Forgetting the name lets a later creation under it set up a watch again.
  m_watchedCreators.erase(creator);
  for (auto it = m_instances.begin(); it != m_instances.end();) {
    if (it->second.creator == creator) {
      Log("com", "%s left the bus: its object %s is released", creator.c_str(), it->first.c_str());
      it = m_instances.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::com
