// LocalClient: the registry lookup and the class object's calls.
#include "platform/com/LocalClient.h"

#include "platform/com/BusNames.h"
#include "platform/com/InprocServer.h"

namespace platform::com {

namespace {

constexpr std::size_t kMaxProgId = 256;

}  // namespace

Result CreateLocalInstance(BusConnection& connection, const Guid& clsid, const registry::RegistryStore& store,
                           std::unique_ptr<BusProxy>* out) {
  // Clearing first means that every failure below leaves `*out` empty, and a proxy it held before
  // is gone even then.
  out->reset();
  const registry::QueryResult progId = store.Query(kClassesRoot, ClassKey(clsid) + "\\ProgID", "", kMaxProgId);
  if (progId.status != registry::Status::Ok || progId.value.type != registry::ValueType::String ||
      progId.value.bytes.empty())
    return kErrClassNotRegistered;
  const std::string busName = BusNameOf(progId.value.bytes);
  BusProxy classObject(connection, busName, ClassObjectPathOf(progId.value.bytes));
  // CreateInstance takes no arguments and answers with one text, the path LocalServer gave the new
  // object. The std::get below relies on that type.
  const std::optional<BusValues> created = classObject.Call(kClassObjectInterface, "CreateInstance", "", {}, "s");
  if (!created) return kErrServerExecFailure;
  *out = std::make_unique<BusProxy>(connection, busName, std::get<std::string>((*created)[0]));
  return kOk;
}

Result ReleaseLocalInstance(BusConnection& connection, const BusProxy& object) {
  const std::string path = object.Path();
  // The server puts each object one segment below its class object, so cutting at the last '/'
  // finds the class object: "/a/b/instance3" gives "/a/b".
  BusProxy classObject(connection, object.Destination(), path.substr(0, path.rfind('/')));
  const std::optional<BusValues> released = classObject.Call(kClassObjectInterface, "Release", "s", {path}, "i");
  return released ? std::get<std::int32_t>((*released)[0]) : kErrServerExecFailure;
}

}  // namespace platform::com
