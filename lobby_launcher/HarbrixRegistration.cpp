// HarbrixRegistration: the two registration scripts and the service file.
#include "lobby_launcher/HarbrixRegistration.h"

#include "lobby_launcher/HarbrixIds.h"
#include "platform/com/BusNames.h"
#include "platform/com/InprocServer.h"
#include "platform/com/Registrar.h"
#include "platform/com/ServiceFile.h"
#include "platform/log/Log.h"

namespace harbrix {

namespace {

using platform::com::KeyRemoval;
using platform::com::RegistrarKey;

// The application's keys: AppID\{AppID} named "Harbrix", and the program's name pointing to it.
std::vector<RegistrarKey> ApplicationScript() {
  const std::string appId = kAppId.Format();
  // A key is written as its name, its default value, its named values, its removal rule and its
  // subkeys; std::nullopt stands where a key gets no default value.
  RegistrarKey application{appId, std::string(kAppName), {}, KeyRemoval::kNormal, {}};
  RegistrarKey executable{std::string(kExecutableKey), std::nullopt, {{"AppID", appId}}, KeyRemoval::kNormal, {}};
  // Only the parent is marked kNoRemove, because other programs keep their entries under "AppID"
  // too. The two keys below it belong to this program and go at unregistration.
  return {{"AppID", std::nullopt, {}, KeyRemoval::kNoRemove, {application, executable}}};
}

// The class's keys: both ProgIDs and CLSID\{CLSID} with the program as its local server.
std::vector<RegistrarKey> ClassScript(const std::string& program) {
  const std::string clsid = kClassId.Format();
  const std::string progId(kProgId);
  const std::string independent(kVersionIndependentProgId);
  const std::string name(kClassName);
  // The two ProgIDs lead to the same class: "Dorvik.Harbrix" names "Dorvik.Harbrix.1" in CurVer,
  // and both carry the CLSID. A new version number has to reach CurVer and the class's ProgID key
  // together, which is why all take it from `progId`.
  RegistrarKey versioned{progId, name, {}, KeyRemoval::kNormal, {{"CLSID", clsid, {}, KeyRemoval::kNormal, {}}}};
  RegistrarKey current{
      independent,
      name,
      {},
      KeyRemoval::kNormal,
      {{"CLSID", clsid, {}, KeyRemoval::kNormal, {}}, {"CurVer", progId, {}, KeyRemoval::kNormal, {}}}};
  // The links run both ways: the class names its ProgIDs and its AppID, and LocalServer32 holds
  // the program to start. kForceRemove clears the old key first, so subkeys from an earlier
  // registration do not linger.
  RegistrarKey classKey{clsid,
                        name,
                        {{"AppID", kAppId.Format()}},
                        KeyRemoval::kForceRemove,
                        {{"ProgID", progId, {}, KeyRemoval::kNormal, {}},
                         {"VersionIndependentProgID", independent, {}, KeyRemoval::kNormal, {}},
                         {"LocalServer32", program, {}, KeyRemoval::kNormal, {}}}};
  // The ProgIDs stand directly under the classes root, while the class key goes below the shared
  // "CLSID" parent.
  return {versioned, current, {"CLSID", std::nullopt, {}, KeyRemoval::kNoRemove, {classKey}}};
}

// Registering and unregistering both come through here, so keys are removed under the same root
// where they were written.
platform::com::Registrar ClassesRegistrar(platform::registry::RegistryStore& store) {
  return platform::com::Registrar(store, platform::com::kClassesRoot, std::string(platform::com::kClassesKey));
}

}  // namespace

// The steps stop at the first failure: without the AppID keys the class is not tried, and without
// both there is no service file, so the bus is not told to start a class that is not registered.
bool RegisterServer(platform::registry::RegistryStore& store, const std::filesystem::path& program) {
  platform::com::Registrar registrar = ClassesRegistrar(store);
  if (registrar.Register(ApplicationScript()) != platform::registry::Status::Ok ||
      registrar.Register(ClassScript(program.string())) != platform::registry::Status::Ok) {
    platform::Log("harbrix", "the class cannot be registered in %s", store.Folder().c_str());
    return false;
  }
  // The bus name comes from kProgId, as it does in HarbrixServer::Serve. The two must agree, or
  // the bus would start the program for a name it never takes.
  return platform::com::WriteServiceFile(platform::com::BusNameOf(kProgId), program);
}

bool UnregisterServer(platform::registry::RegistryStore& store) {
  platform::com::Registrar registrar = ClassesRegistrar(store);
  // The class keys are tried only when the application keys went.
  const bool removed = registrar.Unregister(ApplicationScript()) == platform::registry::Status::Ok &&
                       registrar.Unregister(ClassScript("")) == platform::registry::Status::Ok;
  if (!removed) platform::Log("harbrix", "the class cannot be unregistered in %s", store.Folder().c_str());
  // The file's removal stands left of the && so that it runs even when the keys could not be
  // removed; with the operands swapped, a store failure would leave the service file behind.
  return platform::com::RemoveServiceFile(platform::com::BusNameOf(kProgId)) && removed;
}

}  // namespace harbrix
