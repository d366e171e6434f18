// Fuzz target of the archive manager's inputs from data and peers: arbitrary bytes loaded as a
// composite file, and the same bytes used as a resource name, which must find nothing or a file
// inside the base below its kind's data folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/CQRNArchiveMgr.h"
#include "app/detail/ArchivePaths.h"
#include "platform/fs/Fs.h"

namespace {

namespace stdfs = std::filesystem;

// A start folder with a small base, made once per process and removed at exit.
struct FuzzBase {
  FuzzBase() {
    std::string pattern = (stdfs::temp_directory_path() / "quarnel-archive-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    start = pattern;
    base = start / "base";
    for (const char* file : {"data/texture/sail.tga", "data/sound/horn.wav", "data/corvane/hull.mdt", "secret.wav"}) {
      const stdfs::path path = (file[0] == 's' ? start : base) / file;
      stdfs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
    }
    stdfs::create_directories(base / "composite");
    stdfs::current_path(start);
    manager = new CQRNArchiveMgr();
    manager->AddRef();
    manager->OpenDefaultBase();
  }
  ~FuzzBase() {
    manager->Release();
    std::error_code ec;
    stdfs::remove_all(start, ec);
  }
  stdfs::path start;
  stdfs::path base;
  CQRNArchiveMgr* manager = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The manager's lookups move the working folder into the base; the caller's comes back.
  std::error_code ec;
  const stdfs::path caller = stdfs::current_path(ec);
  struct Restore {
    const stdfs::path& folder;
    ~Restore() {
      std::error_code ignored;
      stdfs::current_path(folder, ignored);
    }
  } restore{caller};
  static FuzzBase fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const stdfs::path composite = fuzz.base / "composite/fuzz.qrn";
  std::ofstream(composite, std::ios::binary | std::ios::trunc) << bytes;
  fuzz.manager->LoadComposite(composite.string(), true);

  std::string name = bytes;
  int kind = size == 0 ? 0 : data[0] % 8;
  std::string path;
  if (!fuzz.manager->FindResource(name, &kind, path, nullptr)) {
    return 0;
  }
  const auto found = platform::fs::ResolveCaseInsensitive(fuzz.base / path);
  if (path.rfind("data/", 0) != 0 || !found || !app::detail::IsInside(*found, fuzz.base)) {
    std::abort();
  }
  return 0;
}
