// The game controller in the real play scene: which level it builds, the label,
// the rebuild and its refusal, the result panel and the progress after a win,
// the debug level entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ads/AdData.h"
#include "ads/AdUpdata.h"
#include "app/setup/AdPanels.h"
#include "app/setup/PlayScene.h"
#include "app/setup/PlaySession.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "support/FreshLaunch.h"
#include "flow/PlayerData.h"
#include "scene/MapScripts.h"

namespace {

namespace fs = std::filesystem;
using eng::GameObject;

// Level n of the temporary assets has n columns, so the board tells which
// level was built, and 1 to 3 rows, so that two levels in a row differ in both.
int RowsOf(int level) { return 1 + (level - 1) % 3; }
std::string LevelFile(int level) {
  std::string out = "level " + std::to_string(level);
  for (int r = 0; r < RowsOf(level); ++r) {
    out += "\nr" + std::to_string(r) + (r == 0 ? ",3" : ",0");
    for (int c = 1; c < level; ++c) out += ",0";
  }
  return out;
}

class Controller : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("arrowcubes-controller-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "maps");
    for (int n = 1; n <= 12; ++n) std::ofstream(root_ / "maps" / ("map" + std::to_string(n) + ".csv")) << LevelFile(n);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void SetUp() override {
    eng::Assets::SetRoot(root_);
    testlevels::FreshLaunch();
  }
  void TearDown() override {
    session_.reset();
    eng::Assets::SetRoot({});
    testlevels::FreshLaunch();
  }

  // The scene and its first frame: the controller's start has built the level.
  void Begin(std::optional<std::string> levelText = std::nullopt) {
    setup::PlaySceneOptions opt;
    opt.levelText = std::move(levelText);
    session_ = std::make_unique<setup::PlaySession>(opt);
    session_->Step();
  }
  void BeginAndPlay(std::optional<std::string> levelText = std::nullopt) {
    Begin(std::move(levelText));
    ASSERT_TRUE(session_->RunUntilPlayOpens());
    ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  }

  eng::Scene& scene() { return session_->scene(); }
  GameManage& game() { return *session_->game(); }
  SlidingCal& board() { return *SlidingCal::GetInstance(); }
  GameObject* mapObj() { return game().map.get(); }
  GameObject* part(const char* name) { return mapObj()->FindChild(name); }
  std::string label() { return game().levelText->GetComponent<eng::UIText>()->text; }
  GameObject* debugPanel() { return game().chooselevel->parent(); }
  int Count(GameObject* parent, const std::string& name) {
    int n = 0;
    for (GameObject* ch : parent->children()) n += ch->name == name;
    return n;
  }
  void SetProgress(int level, int mode = 1) { PlayerData::GetInstance()->SetLevelInfo(level, mode); }
  int Progress(int mode = 1) { return PlayerData::GetInstance()->GetLevelInfo(mode); }

  static fs::path root_;
  std::unique_ptr<setup::PlaySession> session_;
};
fs::path Controller::root_;

struct StartCase {
  int saved;  // 0: a fresh store
  int chosen;
  int builtLevel;
  const char* text;
};
class ControllerStart : public Controller, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ControllerStart, BuildsTheCurrentLevelAndLabelsTheSavedProgress) {
  const StartCase& c = GetParam();
  if (c.saved) SetProgress(c.saved);
  GameData::GetInstance()->nowchooselevel = c.chosen;
  BeginAndPlay();
  EXPECT_EQ(board().maxcol, c.builtLevel);
  EXPECT_EQ(board().maxrow, RowsOf(c.builtLevel));
  EXPECT_EQ(board().cubenum, 1);
  EXPECT_EQ(label(), c.text);
  EXPECT_FALSE(game().playBtn->activeSelf());
  EXPECT_FALSE(game().nextNode->activeSelf());
  EXPECT_FALSE(game().gameOver->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Starts, ControllerStart,
                         ::testing::Values(StartCase{0, 0, 1, "关卡 1"}, StartCase{9, 0, 9, "关卡 9"},
                                           // The label shows the progress, not the level on the board.
                                           StartCase{9, 3, 3, "关卡 9"}));

// The page starts the advertising service after its first frame: the level
// is built without it, and the service and the scene's part of it start
// once, when asked.
TEST_F(Controller, TheServiceHeldBackStartsOnceWhenAskedAndTheLevelIsBuiltWithoutIt) {
  eng::Log::Clear();
  setup::PlaySceneOptions opt;
  opt.adsLater = true;
  session_ = std::make_unique<setup::PlaySession>(opt);
  session_->Step();
  EXPECT_EQ(board().maxcol, 1);
  EXPECT_EQ(label(), "关卡 1");
  EXPECT_FALSE(eng::Log::Contains("Developer init sdk"));
  auto* updata = scene().FindObjectOfType<AdUpdata>(true);
  ASSERT_NE(updata, nullptr);
  auto* screens = scene().FindObjectOfType<setup::AdScreensPanel>(true);
  ASSERT_NE(screens, nullptr);
  EXPECT_FALSE(updata->enabled());
  EXPECT_FALSE(screens->enabled());
  EXPECT_NE(AdData::GetInstance()->adsp.get(), updata) << "its start waits";
  setup::StartHeldAds(scene());
  setup::StartHeldAds(scene());
  game().StartAds();
  session_->Step();
  EXPECT_EQ(AdData::GetInstance()->adsp.get(), updata);
  EXPECT_TRUE(screens->enabled());
  int starts = 0;
  for (const std::string& line : eng::Log::Lines()) starts += line == "Developer init sdk";
  EXPECT_EQ(starts, 1);
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  EXPECT_TRUE(scene().errors().empty());

  // Started at the build as always: asking again starts nothing more.
  eng::Log::Clear();
  Begin();
  game().StartAds();
  setup::StartHeldAds(scene());
  starts = 0;
  for (const std::string& line : eng::Log::Lines()) starts += line == "Developer init sdk";
  EXPECT_EQ(starts, 1);
}

TEST_F(Controller, ALevelChosenBelowTheProgressIsBuiltWhileTheLabelKeepsTheProgress) {
  SetProgress(9);
  BeginAndPlay();
  ASSERT_EQ(board().maxcol, 9);
  game().nextNode->SetActive(true);
  GameData::GetInstance()->nowchooselevel = 3;
  game().initMap();
  EXPECT_EQ(board().maxcol, 3);
  EXPECT_EQ(label(), "关卡 9");
  EXPECT_FALSE(game().nextNode->activeSelf());
  EXPECT_FALSE(GameData::GetInstance()->gamestart) << "the new level's drop has begun";
}

TEST_F(Controller, ARebuildAskedForDuringTheOpeningDropIsIgnored) {
  SetProgress(3);
  Begin();
  ASSERT_FALSE(GameData::GetInstance()->gamestart);
  std::vector<eng::ObjRef> before;
  for (GameObject* o : part("Grounds")->children()) before.push_back(o);
  GameObject* right = part("RightWall");
  GameObject* bottom = part("BottomWall");
  const size_t leftCubes = part("LeftWall")->childCount();
  const size_t topCubes = part("TopWall")->childCount();
  const size_t mapChildren = mapObj()->childCount();

  game().replayListener();
  // A debug entry still stores its number and closes its panel.
  debugPanel()->SetActive(true);
  game().chooselevel->GetComponent<eng::UIInputField>()->text = "5";
  game().debugchoose();
  EXPECT_EQ(Progress(), 5);
  EXPECT_FALSE(debugPanel()->activeSelf());
  session_->Step();
  EXPECT_EQ(part("Grounds")->childCount(), before.size());
  for (const eng::ObjRef& o : before) EXPECT_TRUE(o && !o->isDestroyed()) << "nothing is removed";
  EXPECT_EQ(part("RightWall"), right);
  EXPECT_EQ(part("BottomWall"), bottom);
  EXPECT_EQ(part("LeftWall")->childCount(), leftCubes);
  EXPECT_EQ(part("TopWall")->childCount(), topCubes);
  EXPECT_EQ(mapObj()->childCount(), mapChildren) << "nothing is built";
  // The drop goes on as if nothing was asked.
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  EXPECT_EQ(board().maxcol, 3);
}

TEST_F(Controller, ARebuildLeavesOnlyTheNewLevelsObjects) {
  SetProgress(2);
  BeginAndPlay();
  std::vector<eng::ObjRef> old;
  for (GameObject* holder : {part("Grounds"), part("LeftWall"), part("TopWall")})
    for (GameObject* o : holder->children()) old.push_back(o);
  old.push_back(part("RightWall"));
  old.push_back(part("BottomWall"));

  GameData::GetInstance()->nowchooselevel = 3;
  game().replayListener();
  ASSERT_TRUE(scene().errors().empty()) << scene().errors().front();
  // At once, in the frame of the rebuild: the copies of "LeftWall" and
  // "TopWall" hold only the new level's border.
  const int rows = 3, cols = 3;
  EXPECT_EQ(Count(mapObj(), "RightWall"), 1);
  EXPECT_EQ(Count(mapObj(), "BottomWall"), 1);
  EXPECT_EQ(part("LeftWall")->childCount(), static_cast<size_t>(8 * rows));
  EXPECT_EQ(part("RightWall")->childCount(), static_cast<size_t>(8 * rows));
  EXPECT_EQ(part("TopWall")->childCount(), static_cast<size_t>(8 * (cols + 16)));
  EXPECT_EQ(part("BottomWall")->childCount(), static_cast<size_t>(8 * (cols + 16)));
  EXPECT_FLOAT_EQ(part("RightWall")->position().x, cols + 8);
  EXPECT_FLOAT_EQ(part("BottomWall")->position().z, -(rows + 8));
  EXPECT_EQ(scene().Find("RightWall"), part("RightWall"));

  // "Grounds": the new floor, the new wall group and the new cubes' groups.
  int floor = 0;
  for (GameObject* o : part("Grounds")->children()) {
    EXPECT_FALSE(o->isDestroyed()) << o->name;
    floor += o->name == "ground";
  }
  EXPECT_EQ(floor, rows * cols);
  EXPECT_EQ(Count(part("Grounds"), "wallmovegroup"), 1);
  EXPECT_EQ(board().wallmovegroup->parent(), part("Grounds"));
  for (const eng::ObjRef& o : old) EXPECT_TRUE(!o || o->isDestroyed());

  session_->Step();
  for (const eng::ObjRef& o : old) EXPECT_FALSE(o) << "gone at the end of the frame";
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(board().cubenum, 1);
}

TEST_F(Controller, ARebuildDuringASlideLeavesTheNewLevelAlone) {
  SetProgress(4);
  BeginAndPlay();
  session_->TapCell(0, 0);
  ASSERT_TRUE(board().isplayaction) << "the cube is on its way to the border";
  session_->Step(5);
  GameData::GetInstance()->nowchooselevel = 2;
  game().replayListener();
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  session_->Step(120);
  // The old cube never reaches the border, so it neither dies on the new
  // board nor wins it.
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(board().cubenum, 1);
  EXPECT_EQ(board().maptype[0][0], 3);
  EXPECT_EQ(game().winCalls, 0);
  EXPECT_FALSE(board().isplayaction);
  // And the new level plays.
  session_->TapCell(0, 0);
  ASSERT_TRUE(session_->RunUntilRest());
  EXPECT_EQ(game().winCalls, 1);
  EXPECT_EQ(Progress(), 4);
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), 3);
}

// Asks for a rebuild from inside a frame, as a control of the interface does,
// before the pieces of the level take their turn in that frame.
class RebuildInFrame : public eng::ComponentT<RebuildInFrame> {
 public:
  uint64_t atFrame = 0;
  std::string nextLevel;
  void Update(float) override {
    if (scene()->frameCount() != atFrame) return;
    setup::FindMapScripts(*scene())->levelText = nextLevel;
    setup::FindGameManage(*scene())->replayListener();
  }
};

TEST_F(Controller, ARebuildAtAnyMomentOfAMoveLeavesTheNewLevelWhole) {
  // A group slides into another and bumps it; the new level has a group
  // right where the old one comes to rest.
  const std::string oldLevel = "h\nh,3,3,0,1,1";
  const std::string newLevel = "h\nh,0,2,2,0,0\nh,0,0,0,0,0";
  // Every other frame from the tap to well after the bump has ended.
  for (int k = 0; k <= 30; k += 2) {
    SCOPED_TRACE("rebuild " + std::to_string(k) + " frames after the tap");
    GameData::GetInstance()->Reset();
    setup::PlaySceneOptions opt;
    opt.levelText = oldLevel;
    session_ = std::make_unique<setup::PlaySession>(opt);
    auto* trigger = scene().CreateObject("trigger")->AddComponent<RebuildInFrame>();
    trigger->nextLevel = newLevel;
    ASSERT_TRUE(session_->RunUntilPlayOpens());
    session_->QueueTapCell(0, 0);
    trigger->atFrame = scene().frameCount() + 1 + k;
    session_->Step(k + 1);
    ASSERT_EQ(board().maxrow, 2) << "rebuilt";
    ASSERT_TRUE(session_->RunUntilPlayOpens());
    session_->Step(60);

    EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
    EXPECT_EQ(board().cubenum, 2);
    eng::GameObject* a = board().mapgo[0][1].get();
    eng::GameObject* b = board().mapgo[0][2].get();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isDestroyed() || b->isDestroyed());
    EXPECT_EQ(a->parent(), b->parent()) << "one group";
    EXPECT_EQ(board().GetCubeGroupList(a->parent()), (std::vector<int>{1, 2}));
    EXPECT_NEAR(a->position().x, 1, 1e-4);
    EXPECT_NEAR(a->position().z, 0, 1e-4);
    session_->TapCell(0, 1);
    ASSERT_TRUE(session_->RunUntilRest());
    EXPECT_EQ(board().cubenum, 0);
    EXPECT_EQ(game().winCalls, 1);
  }
}

TEST_F(Controller, AnotherModeBuildsNothingButResetsThePanelsAndTheLabel) {
  SetProgress(2);
  SetProgress(4, 3);
  BeginAndPlay();
  game().playBtn->SetActive(true);
  game().nextNode->SetActive(true);
  game().gameOver->SetActive(true);
  GameData::GetInstance()->nowgamemode = 3;
  game().initMap();
  session_->Step(10);
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(part("Grounds")->childCount(), 0u);
  EXPECT_EQ(part("LeftWall")->childCount(), 0u);
  EXPECT_EQ(part("TopWall")->childCount(), 0u);
  EXPECT_FALSE(part("RightWall"));
  EXPECT_FALSE(part("BottomWall"));
  EXPECT_FALSE(game().playBtn->activeSelf());
  EXPECT_FALSE(game().nextNode->activeSelf());
  EXPECT_FALSE(game().gameOver->activeSelf());
  EXPECT_EQ(label(), "关卡 4");
  EXPECT_TRUE(GameData::GetInstance()->gamestart);
  EXPECT_EQ(Progress(), 2);
}

struct WinCase {
  int mode, chosen, progress;
  int progressAfter, currentAfter;
  bool next;  // else the return control
};
class ControllerWin : public Controller, public ::testing::WithParamInterface<WinCase> {};

TEST_P(ControllerWin, ShowsTheResultPanelAndMovesOn) {
  const WinCase& c = GetParam();
  BeginAndPlay("h\nh,3");
  SetProgress(6, 1);
  SetProgress(6, 2);
  SetProgress(c.progress, c.mode);
  GameData::GetInstance()->nowgamemode = c.mode;
  GameData::GetInstance()->nowchooselevel = c.chosen;
  // Each control starts in the state it must leave.
  game().nextbtn->SetActive(!c.next);
  game().returnbtn->SetActive(c.next);

  game().GameWin();
  session_->Step(60);
  EXPECT_TRUE(game().nextNode->activeSelf());
  EXPECT_EQ(game().nextbtn->activeSelf(), c.next);
  EXPECT_EQ(game().returnbtn->activeSelf(), !c.next);
  EXPECT_EQ(Progress(c.mode), c.progressAfter);
  EXPECT_EQ(Progress(3 - c.mode), 6) << "the other mode's progress";
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), c.currentAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, ControllerWin,
    ::testing::Values(WinCase{1, 7, 7, 8, 8, true},
                      // The last level of a chapter opens the next one only through the chooser.
                      WinCase{1, 10, 10, 10, 10, false},
                      WinCase{1, 10, 11, 11, 11, true},
                      // Progress never goes down.
                      WinCase{1, 3, 9, 9, 4, true},
                      // Only the highest unlocked level ends a chapter's run.
                      WinCase{1, 3, 10, 10, 4, true},
                      // Nothing chosen: the level played is the progress.
                      WinCase{1, 0, 7, 8, 8, true}, WinCase{1, 0, 20, 20, 20, false},
                      WinCase{2, 5, 5, 6, 6, true}, WinCase{2, 20, 20, 20, 20, false}));

TEST_F(Controller, TheResultPanelComesOneSecondAfterTheWin) {
  BeginAndPlay("h\nh,3");
  game().GameWin();
  EXPECT_TRUE(game().IsInvoking("ShowNextLevel"));
  session_->Step(59);
  EXPECT_FALSE(game().nextNode->activeSelf());
  EXPECT_EQ(Progress(), 1);
  session_->Step();
  EXPECT_TRUE(game().nextNode->activeSelf());
  EXPECT_EQ(Progress(), 2);
}

TEST_F(Controller, TheResultPanelComesEvenIfTheLevelIsRebuiltMeanwhile) {
  SetProgress(4);
  BeginAndPlay();
  game().GameWin();
  session_->Step(30);
  game().replayListener();
  ASSERT_EQ(board().maxcol, 4);
  session_->Step(30);
  EXPECT_TRUE(game().nextNode->activeSelf());
  EXPECT_EQ(Progress(), 5);
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), 5);
}

struct DebugCase {
  const char* text;
  int chosen;
  int mode;
  std::optional<int> stored;  // none: nothing stored, the panel stays, nothing is rebuilt
  int builtLevel;  // 0: nothing built
  const char* label;
};
class ControllerDebugEntry : public Controller, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(ControllerDebugEntry, StoresTheTypedProgressAndRebuilds) {
  const DebugCase& c = GetParam();
  SetProgress(2);
  SetProgress(5, 2);
  BeginAndPlay();
  GameData::GetInstance()->nowchooselevel = c.chosen;
  GameData::GetInstance()->nowgamemode = c.mode;
  eng::ObjRef oldPiece = board().mapgo[0][0];
  ASSERT_TRUE(oldPiece);
  debugPanel()->SetActive(true);
  game().chooselevel->GetComponent<eng::UIInputField>()->text = c.text;

  game().debugchoose();
  session_->Step();
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  eng::Store& store = eng::Store::Instance();
  EXPECT_EQ(Progress(2), 5) << "the entry is for mode 1 only";
  if (!c.stored) {
    EXPECT_EQ(store.GetInt("levelInfo"), 2);
    EXPECT_EQ(store.GetInt("levelInfo1"), 2);
    EXPECT_TRUE(debugPanel()->activeSelf());
    EXPECT_TRUE(oldPiece) << "nothing is rebuilt";
    EXPECT_EQ(label(), "关卡 2");
    EXPECT_TRUE(eng::Log::Contains(std::string("\"") + c.text + "\" is not a whole number"));
    return;
  }
  EXPECT_EQ(store.GetInt("levelInfo", -1), *c.stored);
  EXPECT_EQ(store.GetInt("levelInfo1", -1), *c.stored);
  EXPECT_FALSE(debugPanel()->activeSelf());
  EXPECT_FALSE(oldPiece);
  if (c.builtLevel)
    EXPECT_EQ(board().maxcol, c.builtLevel);
  else
    EXPECT_EQ(part("Grounds")->childCount(), 0u);
  EXPECT_EQ(label(), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ControllerDebugEntry,
    ::testing::Values(
        // 0 means nothing unlocked yet and reads back as level 1.
        DebugCase{"0", 0, 1, 0, 1, "关卡 1"}, DebugCase{"7", 0, 1, 7, 7, "关卡 7"},
        // With a level chosen, that level is built again under the typed label.
        DebugCase{"7", 3, 1, 7, 3, "关卡 7"},
        // Whatever the mode, the entry is mode 1's progress.
        DebugCase{"7", 0, 3, 7, 0, "关卡 1"},
        DebugCase{"", 0, 1, std::nullopt, 0, nullptr}, DebugCase{"abc", 0, 1, std::nullopt, 0, nullptr},
        DebugCase{"7a", 0, 1, std::nullopt, 0, nullptr}, DebugCase{"1.5", 0, 1, std::nullopt, 0, nullptr},
        DebugCase{"2147483648", 0, 1, std::nullopt, 0, nullptr}));

// A damaged save (a digit changed, 13 while 12 ship, a sign) once left an
// empty board on every launch.
struct SavedOutsideCase {
  const char* name;
  int saved;
  int opened;
};
class SavedLevelOutside : public Controller, public ::testing::WithParamInterface<SavedOutsideCase> {};

TEST_P(SavedLevelOutside, OpensALevelThatExistsSaysWhyAndKeepsTheSavedValue) {
  const SavedOutsideCase& c = GetParam();
  SetProgress(c.saved);
  SetProgress(3, 2);
  BeginAndPlay();
  EXPECT_EQ(board().maxcol, c.opened);
  EXPECT_TRUE(eng::Log::Contains("saved level " + std::to_string(c.saved) + " of mode 1 has no file maps/map" +
                                 std::to_string(c.saved) + ".csv; level " + std::to_string(c.opened) + " opens"));
  EXPECT_EQ(label(), "关卡 " + std::to_string(c.saved));
  // Winning the level that opened stores nothing lower than the saved value.
  session_->TapCell(0, 0);
  ASSERT_TRUE(session_->RunUntilRest());
  session_->Step(90);
  EXPECT_EQ(game().winCalls, 1);
  EXPECT_EQ(Progress(1), c.saved < 1 ? 2 : c.saved);
  EXPECT_EQ(eng::Store::Instance().GetInt("levelInfo1"), Progress(1)) << "both keys in one write";
  EXPECT_EQ(Progress(2), 3);
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Saves, SavedLevelOutside,
                         ::testing::Values(SavedOutsideCase{"a_digit_too_many", 42, 12},
                                           SavedOutsideCase{"one_past_the_last", 13, 12},
                                           SavedOutsideCase{"negative", -5, 1},
                                           SavedOutsideCase{"largest", 2147483647, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controller, AChosenLevelWithoutAFileIsReportedAndLosesNothing) {
  SetProgress(4);
  SetProgress(3, 2);
  GameData::GetInstance()->nowchooselevel = 42;
  Begin();
  session_->Step(100);
  ASSERT_EQ(scene().errors().size(), 1u);
  EXPECT_NE(scene().errors()[0].find("maps/map42.csv"), std::string::npos) << scene().errors()[0];
  EXPECT_EQ(Progress(1), 4);
  EXPECT_EQ(Progress(2), 3);
  // The game goes on: another level builds.
  GameData::GetInstance()->nowchooselevel = 5;
  game().initMap();
  ASSERT_TRUE(session_->RunUntilPlayOpens());
  EXPECT_EQ(board().maxcol, 5);
  EXPECT_EQ(scene().errors().size(), 1u);
}

}  // namespace
