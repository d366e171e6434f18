// The installed launcher on a virtual display: setup installs the game from the build's
// installation medium (`ninja installation_medium`) into a temporary root, then the "Quarnel
// Setup" shortcut it made is started as a desktop starts it, by its Exec line in its Path. The
// launcher dialog opens with the game installed: 3D setup opens the chooser, and the uninstallation
// removes the game's registration and the lobby launcher's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/common/InstallPlaces.h"
#include "installer/common/RegistryEntries.h"
#include "installer/setup/CLauncherDlg.h"
#include "platform/fs/Fs.h"
#include "platform/os/Process.h"
#include "platform/ui/DialogUnits.h"
#include "tests/support/RecordingSetupServices.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

// Last: its macros would clash with the names of the headers above.
#include <X11/Xlib.h>
// Xlib's "Status" would hide the registry's.
#undef Status

namespace {

namespace stdfs = std::filesystem;
using installer::kMachine;
using platform::registry::Status;

constexpr std::chrono::seconds kStartDeadline{120};
// Where the chooser's class is registered, which setup does at every start from its setup folder.
constexpr std::string_view kChooserServer =
    "Software\\Classes\\CLSID\\{2D1FE310-7A28-11D1-AA9C-444553540000}\\InprocServer32";

stdfs::path RegisteredChooser(const installer::RegistryStore& store) {
  const platform::registry::QueryResult found = store.Query(kMachine, std::string(kChooserServer), "", 4096);
  return found.status == Status::Ok ? stdfs::path(found.value.bytes) : stdfs::path();
}

// The values of a desktop entry's group, unescaped.
std::map<std::string, std::string> ReadDesktopEntry(const stdfs::path& file) {
  std::map<std::string, std::string> values;
  for (const std::string& line : platform::fs::ReadTextLines(file).value_or(std::vector<std::string>{})) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '[' || line[0] == '#' || equals == std::string::npos) continue;
    std::string value;
    for (size_t i = equals + 1; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        value += line[i];
        continue;
      }
      const char escaped = line[++i];
      value += escaped == 's' ? ' ' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    values[line.substr(0, equals)] = value;
  }
  return values;
}

// An Exec line split into the program and its arguments as a desktop does: blanks separate them,
// double quotes group them with '"', '`', '$' and '\' escaped inside, and "%%" is a '%'.
std::vector<std::string> SplitExec(const std::string& exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      word += exec[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The display as the user sees it: top-level windows by title, clicks and close requests. Windows
// come and go while they are looked at: a query about one that has gone answers empty.
class Screen {
 public:
  Screen() : m_display(XOpenDisplay(nullptr)) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Screen() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool Open() const { return m_display != nullptr; }

  // The mapped top-level windows other than `except`, with the title `title` when one is given.
  std::vector<Window> Shown(const std::optional<std::string>& title, Window except = 0) {
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0) return found;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (children[i] == except || XGetWindowAttributes(m_display, children[i], &attributes) == 0 ||
          attributes.map_state != IsViewable)
        continue;
      if (!title || TitleOf(children[i]) == *title) found.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // A left click at (x, y) of the window, as the pointer would give it.
  void Click(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
    for (const int type : {ButtonPress, ButtonRelease}) {
      XEvent event{};
      event.xbutton.type = type;
      event.xbutton.display = m_display;
      event.xbutton.window = window;
      event.xbutton.root = DefaultRootWindow(m_display);
      event.xbutton.time = CurrentTime;
      event.xbutton.x = x;
      event.xbutton.y = y;
      event.xbutton.x_root = rootX;
      event.xbutton.y_root = rootY;
      event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      event.xbutton.button = Button1;
      event.xbutton.same_screen = True;
      XSendEvent(m_display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(m_display);
  }

  // Asks the window to close, as its close box does.
  void RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
  }

 private:
  std::string TitleOf(Window window) {
    char* name = nullptr;
    if (XFetchName(m_display, window, &name) == 0 || name == nullptr) return {};
    std::string title(name);
    XFree(name);
    return title;
  }

  Display* m_display;
};

// The centre of a launcher control, given in dialog units as the dialog's template places it.
std::pair<int, int> CentreOf(const platform::ui::DialogRect& rect) {
  const platform::ui::PixelRect pixels = platform::ui::ToPixels(rect);
  return {pixels.x + pixels.width / 2, pixels.y + pixels.height / 2};
}
constexpr platform::ui::DialogRect k3DSetupButton{28, 99, 130, 21};
constexpr platform::ui::DialogRect kUninstallButton{28, 211, 130, 21};

class SetupShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* video = std::getenv("QUARNEL_VIDEO");
    if (std::getenv("DISPLAY") == nullptr || (video != nullptr && *video != '\0'))
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run on a virtual display)";
    stdfs::create_directories(temp / "run");
    ::chmod((temp / "run").c_str(), 0700);
  }
  void TearDown() override {
    if (m_launcher) {
      static_cast<void>(platform::os::ForceEnd(*m_launcher));
      static_cast<void>(platform::os::WaitForProcess(*m_launcher));
    }
  }

  // Runs a recorded start for real and waits for it.
  static std::optional<int> RunToItsEnd(const platform::os::LaunchRequest& request) {
    const std::optional<pid_t> pid = platform::os::LaunchProcess(request);
    return pid ? platform::os::WaitForProcess(*pid, 60000) : std::nullopt;
  }

  test_support::TempFolder temp;
  test_support::ScopedEnv registry{"QUARNEL_REGISTRY", (temp / "registry").c_str()};
  test_support::ScopedEnv root{"QUARNEL_INSTALL_ROOT", (temp / "root").c_str()};
  test_support::ScopedEnv data{"XDG_DATA_HOME", (temp / "data").c_str()};
  test_support::ScopedEnv config{"XDG_CONFIG_HOME", (temp / "config").c_str()};
  test_support::ScopedEnv home{"HOME", (temp / "home").c_str()};
  test_support::ScopedEnv runtime{"XDG_RUNTIME_DIR", (temp / "run").c_str()};
  test_support::ScopedEnv desktop{"XDG_DESKTOP_DIR", nullptr};
  std::optional<pid_t> m_launcher;
};

TEST_F(SetupShortcutTest, TheInstalledSetupShortcutOpensTheLauncherWith3DSetupAndUninstallation) {
  // The installation from the medium, answered as a user would: this folder, yes.
  const installer::InstallPlaces places = installer::InstallPlaces::FromEnvironment();
  installer::RegistryStore store;
  test_support::RecordingSetupServices services;
  services.folders = {temp / "games"};
  {
    installer::setup::CLauncherDlg installing(services, store, places, QUARNEL_INSTALLATION_MEDIUM);
    installing.OnInitDialog();
    installing.Click(installer::setup::kIdInstall);
  }
  const stdfs::path game = temp / "games" / "Quarnel";
  ASSERT_TRUE(services.told.empty()) << services.told.front();
  ASSERT_EQ(services.quits, 1) << "the installation ran to its end";
  ASSERT_TRUE(stdfs::is_regular_file(game / "libmodeprobe.so"));
  // Of the programs the installation starts, the lobby launcher's registration runs for real (the
  // plug-in installer's dialogs have no one to answer them here).
  const stdfs::path harbrix = places.PilotBinFolder() / "harbrix";
  for (const platform::os::LaunchRequest& request : services.started)
    if (request.program == harbrix.string()) EXPECT_EQ(RunToItsEnd(request), 0);
  const stdfs::path serviceFolder = temp / "data" / "dbus-1" / "services";
  const auto serviceFiles = [&] {
    std::error_code error;
    return std::distance(stdfs::directory_iterator(serviceFolder, error), stdfs::directory_iterator());
  };
  ASSERT_EQ(serviceFiles(), 1);

  // The shortcut, started by its Exec line in its Path.
  const std::map<std::string, std::string> entry =
      ReadDesktopEntry(places.programs / "Quarnel Demo" / "Quarnel Setup.desktop");
  ASSERT_TRUE(entry.contains("Exec") && entry.contains("Path"));
  EXPECT_EQ(stdfs::path(entry.at("Path")), game);
  const std::vector<std::string> exec = SplitExec(entry.at("Exec"));
  ASSERT_FALSE(exec.empty());
  EXPECT_EQ(stdfs::path(exec[0]), places.SystemFolder() / "qrnlauncher");
  m_launcher = platform::os::LaunchProcess({exec[0], {exec.begin() + 1, exec.end()}, {}, entry.at("Path")});
  ASSERT_TRUE(m_launcher);

  Screen screen;
  ASSERT_TRUE(screen.Open());
  std::vector<Window> launcher;
  ASSERT_TRUE(
      test_support::WaitUntil([&] { return !(launcher = screen.Shown("Quarnel Settings")).empty(); }, kStartDeadline))
      << "the launcher dialog did not open";
  EXPECT_EQ(RegisteredChooser(store), game / "libmodeprobe.so") << "the game folder is its setup folder";

  // 3D setup opens the chooser; its close box ends it without a choice.
  const auto [setupX, setupY] = CentreOf(k3DSetupButton);
  screen.Click(launcher[0], setupX, setupY);
  std::vector<Window> chooser;
  ASSERT_TRUE(
      test_support::WaitUntil([&] { return !(chooser = screen.Shown("Configuration")).empty(); }, kStartDeadline))
      << "3D setup opened no chooser";
  screen.RequestClose(chooser[0]);
  ASSERT_TRUE(test_support::WaitUntil([&] { return screen.Shown("Configuration").empty(); }));

  // Uninstallation: the question about the game's files is answered No by its close box.
  const auto [uninstallX, uninstallY] = CentreOf(kUninstallButton);
  screen.Click(launcher[0], uninstallX, uninstallY);
  std::optional<int> status;
  ASSERT_TRUE(test_support::WaitUntil(
      [&] {
        for (const Window box : screen.Shown(std::nullopt, launcher[0])) screen.RequestClose(box);
        status = platform::os::WaitForProcess(*m_launcher, 0);
        return status.has_value();
      },
      kStartDeadline))
      << "the uninstallation did not end setup";
  m_launcher.reset();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(store.OpenKey(kMachine, installer::kGameKey), Status::NotFound);
  EXPECT_EQ(store.OpenKey(kMachine, installer::kProductKey), Status::NotFound);
  EXPECT_FALSE(stdfs::exists(places.programs / "Quarnel Demo"));
  EXPECT_FALSE(stdfs::exists(places.PilotFolder()));
  EXPECT_EQ(serviceFiles(), 0) << "the lobby launcher's registration went with it";
  EXPECT_TRUE(stdfs::is_regular_file(game / "quarnel")) << "the game's files stay after No";
}

TEST_F(SetupShortcutTest, SetupStartedFromAnotherFolderTakesItsOwnFolder) {
  stdfs::create_directories(temp / "home");
  const stdfs::path medium = QUARNEL_INSTALLATION_MEDIUM;
  m_launcher = platform::os::LaunchProcess({(medium / "setup").string(), {}, {}, (temp / "home").string()});
  ASSERT_TRUE(m_launcher);
  Screen screen;
  ASSERT_TRUE(screen.Open());
  ASSERT_TRUE(test_support::WaitUntil([&] { return !screen.Shown("Quarnel Settings").empty(); }, kStartDeadline))
      << "the launcher dialog did not open";
  EXPECT_EQ(RegisteredChooser(installer::RegistryStore()), stdfs::canonical(medium) / "libmodeprobe.so");
}

}  // namespace
