// The command manager over doubles of the boat, race, network, front end and engine links:
// default bindings, helm steps and glides, menus, chat typing and quick messages, screenshots
// and camera keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <vector>

#include "app/CCommandManager.h"
#include "app/CQRNEngine.h"
#include "app/tests/EngineTestDoubles.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CameraRegistry.h"
#include "input/CInputCommand.h"
#include "input/CInputTrigger.h"
#include "input/KeyNames.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/InputTestSupport.h"

namespace {

using input_test::InputRig;
using namespace input_test::keys;

// The player's boat: a real boat, and the rudder values the frames gave it (one note per frame
// that changed the rudder). With frozen the rudder is put back to 0 before each frame, so each
// note is that frame's step.
struct PlayerBoat {
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  bool frozen = false;
  std::vector<int> rudderCalls;
  int helm() const { return boat->GetRudder(); }
};

// The race session with its player boat.
class RaceDouble : public engine_test::FakeSession {
 public:
  // The body runs after player is built, so the boat exists when the session receives it. Handing
  // it to the FakeSession constructor would read a member that has not been made yet.
  explicit RaceDouble(engine_test::Log& log) : FakeSession(log) { SetPlayerBoat(player.boat.Get()); }

  PlayerBoat player;
};

// A host of three players whose chat lines are kept instead of sent.
class NetworkDouble : public CDPlayQRNEngine {
 public:
  // The host role is written straight into the member, with no connection behind it. The three ids
  // make up the player count that the Back key test expects as the new maximum.
  NetworkDouble() {
    m_role = SessionRole::kHost;
    for (std::uint32_t id : {1u, 0x100u, 0x101u}) AddPlayer(id, "player");
  }
  // The recipient is ignored and the packet dies on return, so only the copied text outlives the
  // call. The text ends before the first zero byte: a payload of 'A', 'b', 0 is kept as "Ab". With
  // no zero in it the whole payload is kept.
  void QueueSend(std::uint32_t, std::unique_ptr<CNetPacket> packet) override {
    const auto text = packet->Payload();
    if (packet->GetClass() == CNetPacket::kClassChat)
      sent.emplace_back(text.begin(), std::find(text.begin(), text.end(), 0));
  }

  // One entry per queued chat packet, in sending order, so a message that goes out twice shows up
  // as two entries.
  std::vector<std::string> sent;
};

// Stands in for the camera rig and keeps in public fields what the swing, turn and reset commands
// write. The camera position and axes it reports are fixed (the origin, looking along +z with +y
// up), so the expected offsets can be worked out by hand.
class CameraRigDouble : public CommandCameraRigLink {
 public:
  framework::CVect3 GetTargetOffset() override { return target; }
  void SetTargetOffset(const framework::CVect3& offset) override {
    target = offset;
    ++targetSets;
  }
  framework::CVect3 GetCameraOffset() override { return camera; }
  void SetCameraOffset(const framework::CVect3& offset) override { camera = offset; }
  void SetTargetSmoothing(int which, float factor) override { targetSmoothing[which] = factor; }
  void SetCameraSmoothing(int which, float factor) override { cameraSmoothing[which] = factor; }
  void SetCameraHeight(float value) override { height = value; }
  // Counted apart from SetTargetOffset, so a test can tell a swing that has ended from one that
  // merely set a zero offset.
  void RestoreTargetOffset() override {
    target = framework::CVect3();
    ++targetRestores;
  }
  void RestoreCameraOffset() override { camera = kStart; }
  framework::CVect3 GetCameraPosition() override { return framework::CVect3(); }
  void GetCameraAxes(framework::CVect3* direction, framework::CVect3* up) override {
    *direction = framework::CVect3(0, 0, 1);
    *up = framework::CVect3(0, 1, 0);
  }

  // Two up and ten behind. The length is sqrt(4 + 100) = sqrt(104), the radius in the swing test,
  // and the horizontal distance is the 10 in the turn test.
  static constexpr framework::CVect3 kStart{0.0f, 2.0f, -10.0f};
  framework::CVect3 target;
  framework::CVect3 camera = kStart;
  float targetSmoothing[2] = {};
  float cameraSmoothing[2] = {};
  float height = 0;
  int targetSets = 0;
  int targetRestores = 0;
};

// The game engine the commands act through, on a clock of 20 ms frames: the race session, the
// network and the overlays are the doubles above, the camera rig one a test gives; screenshots
// are files holding "TGA" under the start folder the test sets.
class CommandEngine : public CQRNEngine {
 public:
  // The base engine and then the members below are built before this body runs, so the doubles
  // exist when the base pointers are set. m_session takes over the reference that came from new;
  // menu, console and radar stay part of this object.
  explicit CommandEngine(framework::GameClock& clock) : CQRNEngine(clock) {
    m_session = NodRef<CPartie>::Adopt(&race);
    m_menuManager = &menu;
    m_console = &console;
    m_radar = &radar;
    menu.AddPage("Accueil");
    menu.AddPage("F1Menu");
  }
  ~CommandEngine() override {
    // The doubles write to this engine's log, which goes before the base engine's members.
    m_session.Reset();
    m_network.Reset();
    // menu, console and radar are destroyed with this class, before the base destructor runs, so
    // the base must not be left with pointers to them.
    m_menuManager = nullptr;
    m_console = nullptr;
    m_radar = nullptr;
  }

  // Retain and not Adopt, because the fixture holds its own reference to the network and gives
  // that one up separately.
  void JoinNetwork(NetworkDouble& network) { m_network = NodRef<CDPlayQRNEngine>::Retain(&network); }
  CommandCameraRigLink* GetCameraRig() override { return rig; }
  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie&) override {
    return std::make_unique<engine_test::RecordingIndicators>(log);
  }
  std::string GetStartFolder() const override { return startFolder; }
  // A real file is written because the numbering test depends on what is on disk: the file made
  // here is what marks number 000000 as used.
  bool SaveScreenshot(const std::string& path) override {
    std::ofstream(path) << "TGA";
    screenshots.push_back(path);
    return true;
  }

  // Has to stay ahead of the doubles: their initialisers take it, and members are built in
  // declaration order.
  engine_test::Log log;
  // Refers to a heap object that m_session owns from the constructor body on, so it must not be
  // used once the destructor has reset m_session.
  RaceDouble& race = *new RaceDouble(log);
  engine_test::FakeMenu menu{log};
  engine_test::FakeConsole console{log, m_clock};
  engine_test::FakeRadar radar{log, m_clock};
  CameraRigDouble* rig = nullptr;
  std::string startFolder;
  std::vector<std::string> screenshots;
};

// Wires a real CCommandManager to an input rig and the engine double. A test plays one frame at a
// time through Frame and then reads the outcome from the boat, race, menu, chat or network. The
// network takes part only after InNetworkSession.
class CommandManagerTest : public testing::Test {
 protected:
  CommandManagerTest() : commands(rig.manager.get(), &engine) {
    // The time source gives 0 each time and Frame never advances the clock, so the frame length is
    // set by hand. The expected rates follow from it: 175 units per second make 3.5 per frame.
    clock.FrameTime = 20.0;
    for (int i = 0; i < 3; ++i) {
      m_cameras.push_back(std::make_unique<CGMCamera>());
      // Ids run from 1 to 3 while the current camera index runs from 0 to 2, so key "2" is
      // expected to give index 1.
      m_cameras.back()->SetId(i + 1);
      RegisterCamera(m_cameras.back().get());
    }
    SetCurrentCameraIndex(0);
  }
  // This body runs before m_cameras frees the cameras, so the registry is emptied while its
  // entries are still alive.
  ~CommandManagerTest() override { ClearCameraRegistry(); }
  // A fatal assertion cannot be used in a constructor, so the bindings are installed here; if that
  // fails, the test body is not run.
  void SetUp() override { ASSERT_TRUE(commands.InstallDefaultBindings()); }

  // One frame with exactly these keys down.
  void Frame(std::initializer_list<int> keys) {
    // Everything is released and pressed again before the single Poll, so a key listed in two
    // calls in a row reads as held. To press a one-shot key twice, a test puts an empty Frame in
    // between.
    rig.source.ReleaseAll();
    for (int key : keys) rig.source.Press(key);
    rig.Poll();
    PlayerBoat& player = Boat();
    // The reset comes before the reading of the old helm, so in a frozen test each change is
    // measured from 0.
    if (player.frozen) player.boat->SetRudder(0, false);
    const int before = player.helm();
    commands.ProcessFrame();
    // A request that was dropped leaves the rudder as it was and adds no note, so the notes count
    // moves and not frames.
    if (player.helm() != before) player.rudderCalls.push_back(player.helm());
  }
  void InNetworkSession() { engine.JoinNetwork(network); }
  PlayerBoat& Boat() { return engine.race.player; }

  InputRig rig;
  framework::GameClock clock{[] { return std::int64_t{0}; }};
  NodRef<CommandEngine> m_engine = NodRef<CommandEngine>::Adopt(new CommandEngine(clock));
  CommandEngine& engine = *m_engine;
  NodRef<NetworkDouble> m_network = NodRef<NetworkDouble>::Adopt(new NetworkDouble());
  NetworkDouble& network = *m_network;
  // Built after the input manager and the engine whose pointers it takes, and destroyed before
  // them, so it has to stay below both in the declaration order.
  CCommandManager commands;
  CChatInGame& chat = *engine.race.GetChat();

 private:
  std::vector<std::unique_ptr<CGMCamera>> m_cameras;
};

// Each entry gives a command id, its key code and whether it fires once per press: 4097 on key 203
// repeats while held, 4098 on key 48 acts once. The table has 35 entries, so the count check would
// reveal a command that is not in it.
TEST_F(CommandManagerTest, DefaultBindingsMatchTheKeyTable) {
  const std::map<int, std::pair<int, bool>> expected = {
      {4096, {205, false}}, {4097, {203, false}}, {4098, {48, true}},   {4099, {49, true}},   {4100, {200, false}},
      {4101, {208, false}}, {4102, {57, true}},   {4103, {29, true}},   {4104, {78, true}},   {4105, {74, true}},
      {4106, {15, true}},   {4107, {25, true}},   {4108, {28, true}},   {4109, {210, false}}, {4110, {201, false}},
      {4111, {199, true}},  {4112, {211, false}}, {4113, {209, false}}, {4114, {2, true}},    {4115, {3, true}},
      {4116, {4, true}},    {4117, {5, true}},    {4118, {6, true}},    {4119, {59, true}},   {4120, {60, true}},
      {4121, {61, true}},   {4122, {62, true}},   {4123, {19, true}},   {4124, {63, true}},   {4125, {64, true}},
      {4126, {65, true}},   {4127, {66, true}},   {4128, {1, true}},    {4129, {31, true}},   {4130, {67, true}},
  };
  ASSERT_EQ(rig.manager->GetCommandCount(), 35);
  // The map is sorted by id, so the loop below cannot see the manager's own order. These two lines
  // pin down that 4097 comes before 4096.
  EXPECT_EQ(rig.manager->FirstCommand()->GetId(), 4097);
  EXPECT_EQ(rig.manager->NextCommand()->GetId(), 4096);
  for (const auto& [id, binding] : expected) {
    CInputCommand* command = rig.manager->FindCommand(id);
    ASSERT_NE(command, nullptr) << id;
    ASSERT_EQ(command->GetTriggerCount(), 1) << id;
    const CInputTrigger* trigger = command->GetTrigger(0);
    EXPECT_EQ(trigger->GetKind(), kTriggerKeyState) << id;
    EXPECT_EQ(trigger->GetCode(), binding.first) << id;
    EXPECT_EQ(command->IsOneShot(), binding.second) << id;
    EXPECT_EQ(command->GetName(), detail::KeyName(binding.first, 0)) << id;
  }
  // The loop compares names with KeyName itself; this literal checks one of them independently.
  EXPECT_EQ(rig.manager->FindCommand(4106)->GetName(), "Tab");
}

// A plain TEST, because the fixture's SetUp demands that the installation succeeds. A failed
// installation has to leave no command behind, and with a null manager both calls have to answer
// false.
TEST(CommandManagerInstallTest, NothingWithoutKeyboardOrMouse) {
  CInputManager empty(nullptr);
  CCommandManager commands(&empty, nullptr);
  EXPECT_FALSE(commands.InstallDefaultBindings());
  EXPECT_EQ(empty.GetCommandCount(), 0);
  CCommandManager without(nullptr, nullptr);
  EXPECT_FALSE(without.InstallDefaultBindings());
  EXPECT_FALSE(without.ProcessFrame());
}

TEST_F(CommandManagerTest, HeldSteeringStepGrowsToTenPerFrame) {
  Boat().frozen = true;  // the boat keeps helm 0, so each request shows the step
  for (int frame = 0; frame < 150; ++frame) Frame({kLeft});
  const std::vector<int>& steps = Boat().rudderCalls;
  ASSERT_EQ(steps.size(), 150u);
  // 1 on the first two frames, then growing by 4.5 per second of hold (20 ms frames), 10 from 2 s.
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[1], 1);
  // The hold counts from the second frame, so index 21 stands for 20 frames of 20 ms, or 0.4 s: 1
  // + 4.5 * 0.4 = 2.8, cut to 2. In the same way 0.8 s gives 4.6 and so 4, and 1.6 s gives 8.2 and
  // so 8.
  EXPECT_EQ(steps[21], 2);  // held 0.4 s
  EXPECT_EQ(steps[41], 4);  // held 0.8 s
  EXPECT_EQ(steps[81], 8);  // held 1.6 s
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1]) << i;
  // 1 + 4.5 * 2 = 10 is due at index 101. Checking four frames later leaves room for rounding, and
  // the last frame shows that the step grows no further.
  EXPECT_EQ(steps[105], 10);
  EXPECT_EQ(steps.back(), 10);

  Frame({});
  Boat().rudderCalls.clear();
  Frame({kRight});  // after a release the other direction starts again from 1
  EXPECT_EQ(Boat().rudderCalls, std::vector<int>{-1});
}

TEST_F(CommandManagerTest, HeldSteeringNeverLeavesTheHelmRange) {
  std::vector<int> steps;
  for (int frame = 0; frame < 150; ++frame) {
    // Measured outside Frame, because rudderCalls skips frames without a move and this test needs
    // the zeros to find the first dropped step.
    const int before = Boat().helm();
    Frame({kLeft});
    steps.push_back(Boat().helm() - before);
  }
  for (int value : Boat().rudderCalls) {
    EXPECT_GE(value, -70);
    EXPECT_LE(value, 70);
  }
  // Requests past the limit are dropped, so the helm stops short of it by less than one step,
  // and once a step is dropped every larger one is too.
  const auto firstDropped = std::find(steps.begin(), steps.end(), 0);
  ASSERT_NE(firstDropped, steps.end());
  EXPECT_TRUE(std::all_of(firstDropped, steps.end(), [](int step) { return step == 0; }));
  // A step is at most 10, so one that was dropped means helm + 10 > 70, which puts the helm above
  // 60.
  EXPECT_GT(Boat().helm(), 60);
  EXPECT_LE(Boat().helm(), 70);

  // Going from above 60 to below -60 takes more than 120 units, which 200 frames with a step
  // growing to 10 cover easily.
  for (int frame = 0; frame < 200; ++frame) Frame({kRight});
  EXPECT_LT(Boat().helm(), -60);
  for (int value : Boat().rudderCalls) EXPECT_GE(value, -70);
}

TEST_F(CommandManagerTest, PresetGlidesToExactly45) {
  // One press is enough, since the glide carries on over the empty frames. Thirty of them are more
  // than twice the twelve moves needed, so the check also shows that the helm comes to rest at 45.
  Frame({kB});
  for (int frame = 0; frame < 30; ++frame) Frame({});
  EXPECT_EQ(Boat().helm(), 45);
  ASSERT_FALSE(Boat().rudderCalls.empty());
  for (int value : Boat().rudderCalls) {
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 45);
  }
  // 175 units per second: 3.5 per 20 ms frame, the last move lands on 45.
  EXPECT_EQ(Boat().rudderCalls.size(), 12u);
  // The numbers fit a whole-number helm with 3.5 rounded up to 4 per frame: eleven moves reach 44
  // and the twelfth is shortened to 1. Keeping the halves would take thirteen moves, since 12 *
  // 3.5 is only 42.
  EXPECT_EQ(Boat().rudderCalls.front(), 4);
}

TEST_F(CommandManagerTest, MouseHelmLeavesArrowKeysIdleButNotOtherBoatKeys) {
  Frame({kM});
  EXPECT_TRUE(commands.IsMouseHelm());
  Frame({});
  Frame({kLeft});
  EXPECT_TRUE(Boat().rudderCalls.empty());
  Frame({57});  // Space
  Frame({29});  // Left Ctrl
  EXPECT_EQ(Boat().boat->GetTackKind(), CBateau::kTackThroughWind);
  EXPECT_EQ(Boat().boat->GetSpinnakerRequested(), CBateau::kSpiPrepare) << "from none only a prepare is allowed";
  // Mouse travel of 4 moves the helm 4 units at the starting factor. With the inversion below, the
  // same travel takes it from 4 back to 0.
  rig.source.Move(4, 0);
  Frame({});
  EXPECT_EQ(Boat().helm(), 4);
  commands.SetMouseInvert(true);
  rig.source.Move(4, 0);
  Frame({});
  EXPECT_EQ(Boat().helm(), 0);
  const float half = 0.5f;
  // The new sensitivity keeps the inversion set above, hence -0.5 and not 0.5.
  commands.SetMouseSensitivity(&half);
  EXPECT_FLOAT_EQ(commands.GetMouseFactor(), -0.5f);
}

TEST_F(CommandManagerTest, HelmTackSpinnakerAndSheetKeysActOnThePlayersBoat) {
  CBateau& boat = *Boat().boat;
  Frame({kLeft});
  EXPECT_EQ(boat.GetRudder(), 1);
  Frame({});
  Frame({57});  // Space: the automatic tack
  EXPECT_EQ(boat.GetTackKind(), CBateau::kTackThroughWind);
  Frame({29});  // Left Ctrl: the first allowed of lower, hoist and prepare
  EXPECT_EQ(boat.GetSpinnakerRequested(), CBateau::kSpiPrepare);
  Frame({74});  // keypad minus: sheets eased
  EXPECT_TRUE(boat.AreSheetsEased());
  Frame({78});  // keypad plus: sheets trimmed
  EXPECT_FALSE(boat.AreSheetsEased());
  Frame({kB});
  for (int frame = 0; frame < 30; ++frame) Frame({});
  EXPECT_EQ(boat.GetRudder(), 45);
  // The expected radius comes from the boat's own formula, so this checks that the rudder reaches
  // the turning of the boat, not the formula's figures.
  EXPECT_NEAR(boat.GetTurnRadius(), boat.ComputeTurnRadius(45), 1e-4f) << "the boat turns with its rudder";
}

TEST_F(CommandManagerTest, SetHelmDropsValuesOutsideTheRange) {
  Frame({});
  // Values outside the range are ignored, not clamped: clamping would leave the helm at -70 here
  // instead of 0. The limit itself is accepted, as -70 shows below.
  commands.SetHelm(71);
  commands.SetHelm(-71);
  EXPECT_EQ(Boat().helm(), 0);
  commands.SetHelm(-70);
  EXPECT_EQ(Boat().helm(), -70);
  // The result is not a success flag: 2 returns true and leaves the mouse off, while 1 returns
  // false and switches the mouse on.
  EXPECT_TRUE(commands.SetHelmInput(2));
  EXPECT_FALSE(commands.IsMouseHelm());
  EXPECT_FALSE(commands.SetHelmInput(1));
  EXPECT_TRUE(commands.IsMouseHelm());
}

TEST_F(CommandManagerTest, OpenMenuLetsOnlyCamerasThrough) {
  // This is not the page that F1 opens, so F1 is blocked together with steering and pause. The
  // next test covers F1 closing its own page.
  engine.menu.OpenMenu(engine.menu.FindMenu("Accueil"), CMenuManager::kKeepPositionCode, true);
  Frame({kLeft});
  Frame({kP});
  Frame({kF1});
  EXPECT_TRUE(Boat().rudderCalls.empty());
  EXPECT_FALSE(engine.race.IsPaused());
  EXPECT_FALSE(engine.menu.IsHelpMenuShown());
  Frame({kDigit2});
  EXPECT_EQ(engine.GetCurrentCamera(), 1);
}

TEST_F(CommandManagerTest, F1ClosesItsOwnMenu) {
  Frame({kF1});
  EXPECT_TRUE(engine.menu.IsHelpMenuShown());
  Frame({});
  Frame({kLeft});
  EXPECT_TRUE(Boat().rudderCalls.empty());
  Frame({kF1});
  EXPECT_EQ(engine.menu.GetCurrentPage(), nullptr);
  // The arrow was up during the F1 frame, so its hold starts afresh with a step of 1.
  Frame({kLeft});
  EXPECT_EQ(Boat().rudderCalls, std::vector<int>{1});
}

// A camera key adds the difference between its number and the last key's number to the current
// camera. From camera 0 with "1" as the last key, "2" gives 0 + 1, then "1" gives 1 - 1, then "3"
// gives 0 + 2.
TEST_F(CommandManagerTest, CameraKeysMoveRelativeToTheLastKey) {
  Frame({kDigit2});  // "2" after "1": the next camera
  EXPECT_EQ(engine.GetCurrentCamera(), 1);
  Frame({});
  Frame({kDigit1});
  EXPECT_EQ(engine.GetCurrentCamera(), 0);
  Frame({});
  Frame({kDigit3});  // two on from "1"
  EXPECT_EQ(engine.GetCurrentCamera(), 2);
  Frame({});
  engine.SetCurrentCamera(0);  // reset elsewhere: "1" now steps back from the last key "3" and wraps
  // 0 + (1 - 3) is -2, and the expected camera is the last one, 2. Wrapping by the remainder
  // modulo 3 would give 1 instead.
  Frame({kDigit1});
  EXPECT_EQ(engine.GetCurrentCamera(), 2);
  Frame({});
  engine.SetCurrentCamera(0);
  // Makes "1" count as the last key again, so pressing "1" is a move by 0.
  commands.ResetCameraCycling();
  Frame({kDigit1});
  EXPECT_EQ(engine.GetCurrentCamera(), 0);
  Frame({});
  Frame({kDigit5});  // beyond the three cameras, nothing changes
  EXPECT_EQ(engine.GetCurrentCamera(), 0);
}

TEST_F(CommandManagerTest, SwingTurnsTheViewTwentyTimesAtMost) {
  // In this body rig is the camera double and hides the fixture's input rig of the same name.
  // Frame is a member function and goes on using the fixture's.
  CameraRigDouble rig;
  engine.rig = &rig;
  for (int frame = 0; frame < 25; ++frame) Frame({kPageDown});
  EXPECT_EQ(rig.targetSets, 20);
  EXPECT_FLOAT_EQ(rig.targetSmoothing[0], 0.7f);
  // The view swings sideways: radius |camera - target| along direction rotated by 7 degrees.
  const float radius = std::sqrt(104.0f);
  // With a radius of about 10.198 the target ends near x = -1.243 and z = 10.122. Twenty calls
  // still leave the view 7 degrees off in all, so they repeat one offset instead of adding up.
  EXPECT_NEAR(rig.target.x, -radius * std::sin(0.12216945f), 1e-4);
  EXPECT_NEAR(rig.target.z, radius * std::cos(0.12216945f), 1e-4);
  Frame({});
  EXPECT_EQ(rig.targetRestores, 1);  // the swing ends: the target offset comes back
  EXPECT_FLOAT_EQ(rig.target.x, 0.0f);
}

TEST_F(CommandManagerTest, TurnMovesTheCameraAroundTheBoatAndHomeResets) {
  CameraRigDouble rig;
  engine.rig = &rig;
  for (int frame = 0; frame < 10; ++frame) Frame({kInsert});
  // 0.06 degrees per millisecond: 12 degrees after ten 20 ms frames.
  const double a = 12.0 * std::numbers::pi / 180.0;
  // Only the horizontal distance of 10 turns: x becomes about -2.079 and z about -9.781, while the
  // height stays at 2.
  EXPECT_NEAR(rig.camera.x, -10.0 * std::sin(a), 1e-3);
  EXPECT_NEAR(rig.camera.z, -10.0 * std::cos(a), 1e-3);
  EXPECT_FLOAT_EQ(rig.camera.y, 2.0f);
  EXPECT_FLOAT_EQ(rig.cameraSmoothing[0], 0.7f);
  // The target began at height 0, so turning also lifts it to the height of the camera.
  EXPECT_FLOAT_EQ(rig.target.y, 2.0f);
  Frame({kHome});
  EXPECT_FLOAT_EQ(rig.camera.x, 0.0f);
  EXPECT_FLOAT_EQ(rig.camera.z, -10.0f);
  // The double starts with height 0, so the 2 can only come from a SetCameraHeight call.
  EXPECT_FLOAT_EQ(rig.height, 2.0f);
}

TEST_F(CommandManagerTest, CameraZeroSitsOnTheSideOfTheBoatsTackAsTheRulesKeepIt) {
  CameraRigDouble rig;
  engine.rig = &rig;
  // A sideways offset of 3 makes the chosen side visible as the sign of x. With the 0 of kStart
  // both sides would look alike.
  rig.camera = framework::CVect3(3.0f, 2.0f, -10.0f);
  Frame({kPageDown});
  EXPECT_FLOAT_EQ(rig.camera.x, 3.0f) << "without the rules the camera stays";
  // The test hands the rules to neither the engine nor the command manager. Creating them and
  // adding the boat's cache is all the setup the later key presses get.
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  rules->AddBoatCache(Boat().boat.Get());
  CISAFDataCache& cache = *rules->FindBoatCache(Boat().boat.Get());
  // A wind half a radian off the bow either way puts the boat on either tack (a heading h points
  // into the wind of direction pi - h).
  struct Case {
    float offBow;
    int side;
    float x;
  };
  // The first case turns 3 into -3 and the second turns -3 back into 3, so each side has to change
  // the sign that was left before it.
  for (const Case& c : {Case{0.5f, CISAFDataCache::kStarboard, -3.0f}, Case{-0.5f, CISAFDataCache::kPort, 3.0f}}) {
    cache.UpdateTackSide(3.1415927f - Boat().boat->GetHeading() + c.offBow);
    ASSERT_EQ(cache.GetTackSide(), c.side);
    // Releases PageDown, so that the next frame is a fresh press and not a continued hold.
    Frame({});
    Frame({kPageDown});
    EXPECT_FLOAT_EQ(rig.camera.x, c.x) << c.side;
  }
}

TEST_F(CommandManagerTest, ThePenaltyKeyBeginsThePlayersPenaltyTurnAndAbortsIt) {
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  rules->SetMatchRace(false);
  rules->AddBoatCache(Boat().boat.Get());
  CISAFDataCache& cache = *rules->FindBoatCache(Boat().boat.Get());
  ASSERT_TRUE(rules->AddPenalty(&cache, CISAFPenalty::kOneTurn, false));
  Frame({kTab});
  EXPECT_TRUE(cache.GetPenalty(0)->turning);
  Frame({});
  Frame({kTab});
  // Tab is bound as a one-shot command, so the second press counts only because of the empty frame
  // before it. After the abort the penalty is still in the cache, just no longer turning.
  EXPECT_FALSE(cache.GetPenalty(0)->turning);
}

TEST_F(CommandManagerTest, GameCommands) {
  engine.race.SetFlyby(true);
  engine.race.SetSavedMessageFlags(5u);
  Frame({kEscape});
  EXPECT_FALSE(engine.race.IsFlyby()) << "Escape ends the fly-by";
  EXPECT_TRUE(engine.race.IsRaceStarted()) << "and starts the race";
  EXPECT_TRUE(engine.race.IsAfterFlyby());
  EXPECT_TRUE(engine.GetConsole()->IsShown());
  EXPECT_EQ(engine.GetRadar()->GetMode(), 1u);
  EXPECT_TRUE(engine.race.TakeEscapeConsumed()) << "the menus do not open for that Escape";
  Frame({});
  Frame({kEscape});
  EXPECT_TRUE(engine.race.IsRaceStarted()) << "once the fly-by is over Escape does nothing more";
  EXPECT_FALSE(engine.race.TakeEscapeConsumed()) << "an Escape after the fly-by is the menus'";
  Frame({kF3});
  EXPECT_EQ(engine.race.GetDisplayFlags(), 2u);
  EXPECT_EQ(engine.log.back(), "indicators.Shown");
  std::vector<std::uint32_t> modes;
  for (int key : {kR, kF5, kF8}) {
    Frame({key});
    modes.push_back(engine.radar.GetMode());
  }
  EXPECT_EQ(modes, (std::vector<std::uint32_t>{2, 0, 3})) << "the next mode after 1, then modes 0 and 3";
  // The Escape at the top left the console shown, so this toggle has to hide it.
  Frame({kF4});
  EXPECT_FALSE(engine.console.IsShown()) << "the console toggled";
  Frame({kF9});
  EXPECT_FALSE(engine.GetShowBoatNames()) << "the country flags switch was on and went off";
  // Joined only now, so the commands above run without a network and just the pause key meets the
  // session.
  InNetworkSession();
  Frame({kP});
  EXPECT_FALSE(engine.race.IsPaused());  // no pause in a network session
}

TEST_F(CommandManagerTest, ChatTypedWithShiftHasNoStrayCharacters) {
  InNetworkSession();
  Frame({kReturn});
  EXPECT_TRUE(chat.IsTyping());
  Frame({});
  // Frame does not fit here: it releases every key first and presses keys without a character,
  // while this letter has to go down with its character under a Shift that stays held.
  rig.source.ReleaseAll();
  rig.source.Press(kLeftShift);
  rig.Poll();
  commands.ProcessFrame();
  rig.source.Press(16, 'A');  // "A" on a French keyboard
  rig.Poll();
  commands.ProcessFrame();
  rig.source.Release(16);
  rig.Poll();
  commands.ProcessFrame();
  rig.source.Release(kLeftShift);
  // Shift goes up and the next letter goes down within one poll; neither that nor the earlier
  // release may add a character of its own.
  rig.source.Press(48, 'b');
  rig.Poll();
  commands.ProcessFrame();
  EXPECT_EQ(chat.GetInputText(), "Ab");
  // Key 48 is the B that starts the preset glide, so a helm still at 0 shows that typing keeps
  // keys from their commands.
  EXPECT_EQ(Boat().helm(), 0);
  Frame({kReturn});
  EXPECT_FALSE(chat.IsTyping());
  EXPECT_EQ(network.sent, std::vector<std::string>{"Ab"});
  EXPECT_EQ(chat.GetLine(0).text, "YOU > Ab");
  EXPECT_EQ(chat.GetLine(0).colour, 0xFFFF00u);
  EXPECT_EQ(chat.GetInputText(), "");
}

TEST_F(CommandManagerTest, QuickMessageHeldSeveralFramesIsSentOnce) {
  InNetworkSession();
  // The text comes from the character argument, as the same key code is passed for each letter.
  // The typed line is then stored as quick message 0, and clearing the input makes sure that what
  // is sent comes from the store.
  for (const char c : std::string("Starboard!")) chat.HandleKey(kA, c);
  chat.SetQuickMessage(0);
  chat.ClearInput();
  for (int frame = 0; frame < 5; ++frame) Frame({kLeftAlt, kDigit1});
  EXPECT_EQ(network.sent, std::vector<std::string>{"Starboard!"});
  // Letting go of the digit is enough for the message to be sent again; Alt may stay down.
  Frame({kLeftAlt});
  Frame({kLeftAlt, kDigit1});
  EXPECT_EQ(network.sent.size(), 2u);
  Frame({kDigit2});  // no Alt: a camera key
  EXPECT_EQ(network.sent.size(), 2u);
}

TEST_F(CommandManagerTest, BackClosesAHostedSessionToNewPlayers) {
  InNetworkSession();
  // Key 14 is not in the table of default bindings, so this does not go through one of the 35
  // commands. The new maximum equals the three players already present.
  Frame({14});
  EXPECT_EQ(network.GetMaxPlayers(), 3);
}

TEST_F(CommandManagerTest, ScreenshotTakesTheNextFreeNumber) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "command_manager_shots";
  // Files left by an earlier run would shift the numbers, so the folder is removed first.
  std::filesystem::remove_all(folder);
  engine.startFolder = folder.string();
  Frame({31});
  ASSERT_EQ(engine.screenshots.size(), 1u);
  EXPECT_EQ(std::filesystem::path(engine.screenshots[0]).filename(), "ScreenShot000000.TGA");
  // std::ofstream creates no folders, so Photos has to be there already from the first screenshot.
  // With 000000 and 000001 on disk the next number is 000002, which a plain counter of shots would
  // miss.
  std::ofstream(folder / "Photos" / "ScreenShot000001.TGA") << "TGA";
  Frame({});
  Frame({31});
  ASSERT_EQ(engine.screenshots.size(), 2u);
  EXPECT_EQ(std::filesystem::path(engine.screenshots[1]).filename(), "ScreenShot000002.TGA");
  std::filesystem::remove_all(folder);
}

TEST_F(CommandManagerTest, InactiveApplicationProcessesNothing) {
  engine.SetWindowInactive(true);
  // Called directly because Frame discards the result.
  EXPECT_FALSE(commands.ProcessFrame());
}

}  // namespace
