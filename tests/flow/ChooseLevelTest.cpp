// The mode panel and the chooser, driven by presses on the real play scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/CanvasUI.h"
#include "flow/ChapterItem.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/LevelItem.h"
#include "flow/PlayerData.h"
#include "lightmode/LightRule.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

// Drives the mode panel and the chooser through the play scene, from the menu button to a chosen
// level on the board, and checks locks, labels, missing files, video rewards and dragging. Most
// tests set nowchooselevel, call Start, store a progress with SetLevelInfo and only then open the
// chapters, because the pages read the progress when they are opened. Chapters hold ten levels, so
// level p of chapter c is (c - 1) * 10 + p. GameData holds what is being played and PlayerData the
// progress per mode; browsing must leave both alone.
const std::string kSmall = testlevels::Level(3, 3, {{1, 1, "1"}});

// The shipped files with only the arrow mode's first chapter, for the ways
// the chooser meets a level that does not ship.
class OnlyChapterOneShips {
 public:
  // Builds the reduced copy in a temporary directory and moves the asset root there, so it must be
  // constructed before Start loads a level. The path depends only on the process id: two of these
  // objects alive in one process would share, and delete, the same directory.
  OnlyChapterOneShips() {
    namespace fs = std::filesystem;
    // Read before the root is changed, since the copies below still come from the full set.
    const fs::path from = eng::Assets::Root();
    root_ = fs::temp_directory_path() / ("arrowcubes-chapter-one-" + std::to_string(::getpid()));
    // A run that ended early may have left a directory under a reused process id, and its files
    // would count as shipped.
    fs::remove_all(root_);
    fs::create_directories(root_ / "maps");
    for (const char* dir : {"MapData", "maps2", "config"})
      if (fs::exists(from / dir)) fs::copy(from / dir, root_ / dir, fs::copy_options::recursive);
    // Maps 1 to 10 are chapter 1; map11.csv is the first one missing, which the tests below rely
    // on.
    for (int n = 1; n <= 10; ++n) {
      const std::string name = "map" + std::to_string(n) + ".csv";
      fs::copy_file(from / "maps" / name, root_ / "maps" / name);
    }
    eng::Assets::SetRoot(root_);
  }
  // The root is let go before the directory disappears, so it does not point at deleted files. The
  // error code overload is used because an exception leaving a destructor would end the program.
  ~OnlyChapterOneShips() {
    eng::Assets::SetRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

class Chooser : public MenuFixture {
 protected:
  // The chapter page of a mode, opened as a player does: menu, then the mode.
  void OpenChapters(int mode) {
    Click("menuBtn");
    Click(mode == 1 ? "mode1" : "mode2");
  }
  // Items are found by their names, which are the numbers counted from 1. The list is looked up on
  // each call, so items rebuilt by a later opening are found; the result is null when the list or
  // the item does not exist.
  eng::GameObject* Chapter(int i) {
    eng::GameObject* list = chooser().chapterlist;
    return list ? list->FindChild(std::to_string(i)) : nullptr;
  }
  eng::GameObject* LevelAt(int p) {
    eng::GameObject* list = chooser().levellist;
    return list ? list->FindChild(std::to_string(p)) : nullptr;
  }
  // 'O' open, 'V' the video lock, 'L' locked, per chapter.
  std::string States() {
    // Needs the chapter list to be up. An item that shows both locks at once becomes '?', which no
    // expected string contains, so that state fails the comparison.
    std::string out;
    for (eng::GameObject* item : chooser().chapterlist->children()) {
      auto* ci = item->GetComponent<ChapterItem>();
      bool video = ci->lockcube->activeSelf(), locked = ci->lockcube2->activeSelf();
      out += video && locked ? '?' : video ? 'V' : locked ? 'L' : 'O';
    }
    return out;
  }
};

// Chapter c is open from progress (c - 1) * 10 + 1 and carries the video lock at exactly (c - 1) *
// 10. Progress 10 therefore gives chapter 2 a 'V', 11 opens it, and 20 moves the 'V' to chapter 3.
struct OpeningRow {
  int progress;
  const char* states;
};

TEST_F(Chooser, OpensChaptersByTheSavedProgress) {
  const OpeningRow rows[] = {
      {1, "OLLLLLLLLLL"},  {10, "OVLLLLLLLLL"}, {11, "OOLLLLLLLLL"},
      {14, "OOLLLLLLLLL"}, {20, "OOVLLLLLLLL"}, {110, "OOOOOOOOOOO"},
  };
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  for (const OpeningRow& r : rows) {
    SCOPED_TRACE("progress " + std::to_string(r.progress));
    // The same scene serves all the rows, so each opening has to rebuild the items from the new
    // progress.
    PlayerData::GetInstance()->SetLevelInfo(r.progress, 1);
    OpenChapters(1);
    ASSERT_TRUE(chooser().gameObject()->activeSelf());
    EXPECT_FALSE(Find("GameMode")->activeSelf()) << "the mode panel gives way to the chooser";
    EXPECT_EQ(States(), r.states);
    for (int i = 1; i <= 11; ++i) {
      ASSERT_NE(Chapter(i), nullptr) << "chapter item " << i;
      auto* text = Chapter(i)->FindChild("Text")->GetComponent<eng::UIText>();
      EXPECT_EQ(text->text, "第" + std::to_string(i) + "章");
    }
    // Six openings without removing the earlier items would end with 66 children.
    EXPECT_EQ(chooser().chapterlist->childCount(), 11u) << "the old items left the list";
    Click("CloseChoose");
    EXPECT_FALSE(GameData::GetInstance()->gamesuspend) << "closing the chooser gives the board back";
  }
}

// The progress is stored for mode 2 alone, and 10 gives "OVL" by the same rule as in the arrow
// mode. The last two checks show that the mode being played and the arrow mode's own progress are
// untouched.
TEST_F(Chooser, LightModeHasThreeChaptersAndBrowsingItChangesNoGameState) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(10, 2);
  OpenChapters(2);
  EXPECT_EQ(chooser().chaptermaxnum, 3);
  EXPECT_EQ(States(), "OVL");
  EXPECT_TRUE(Shown("chapterlist/3/lockcube2"));
  EXPECT_EQ(GameData::GetInstance()->nowgamemode, 1) << "only a chosen level changes the mode";
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 1);
}

// Chapter 2 covers levels 11 to 20, so progress 14 leaves 14 - 10 = 4 levels selectable. The item
// labels count within the chapter, from 1 to 10, and not across the whole game.
TEST_F(Chooser, LevelPageGreysTheLevelsAboveTheProgress) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(14, 1);
  OpenChapters(1);
  Click("chapterlist/2");
  EXPECT_FALSE(chooser().chapterinterface->activeSelf());
  ASSERT_TRUE(chooser().levelinterface->activeSelf());
  EXPECT_EQ(chooser().chapternum, 2);
  for (int p = 1; p <= 10; ++p) {
    SCOPED_TRACE("level " + std::to_string(p));
    eng::GameObject* item = LevelAt(p);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetComponent<eng::UIButton>()->interactable, p <= 4);
    EXPECT_EQ(Ui("levellist/" + std::to_string(p))->interactable, p <= 4);
    EXPECT_EQ(item->FindChild("Text1")->GetComponent<eng::UIText>()->text, std::to_string(p));
    EXPECT_EQ(item->FindChild("Text2")->GetComponent<eng::UIText>()->text, "第" + std::to_string(p) + "关");
  }
  // A greyed level takes no press; back returns to the chapters as they were.
  Click("levellist/7");
  EXPECT_TRUE(chooser().gameObject()->activeSelf());
  Click("ReturnChapter");
  EXPECT_TRUE(chooser().chapterinterface->activeSelf());
  EXPECT_FALSE(chooser().levelinterface->activeSelf());
}

// No progress is stored, so it is still 1 and chapter 5, levels 41 to 50, lies far above it. A
// plainly locked chapter opens its page all the same, unlike one behind the video lock, whose card
// does not.
TEST_F(Chooser, ALockedChapterShowsItsLevelsNoneSelectable) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  OpenChapters(1);
  Click("chapterlist/5");
  for (int p = 1; p <= 10; ++p) EXPECT_FALSE(LevelAt(p)->GetComponent<eng::UIButton>()->interactable) << p;
}

// (2 - 1) * 10 + 3 = 13. The two labels differ on purpose: LevelText shows the saved progress, 14,
// and BoardLevel the level on the board.
TEST_F(Chooser, ChoosingLevelThreeOfChapterTwoPlaysLevelThirteen) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(14, 1);
  OpenChapters(1);
  ASSERT_TRUE(GameData::GetInstance()->gamesuspend);
  Click("chapterlist/2");
  Click("levellist/3");
  GameData* state = GameData::GetInstance();
  EXPECT_EQ(state->nowchooselevel, 13);
  EXPECT_EQ(state->nowgamemode, 1);
  EXPECT_FALSE(state->gamesuspend);
  EXPECT_FALSE(chooser().gameObject()->activeSelf());
  // gamestart stays false until the opening drop has ended, so false right after the choice tells
  // a rebuilt board from the old one.
  EXPECT_FALSE(state->gamestart) << "the board was rebuilt: its opening drop runs";
  EXPECT_EQ(Find("LevelText")->GetComponent<eng::UIText>()->text, "关卡 14");
  EXPECT_TRUE(Shown("LevelText/BoardLevel"));
  EXPECT_EQ(Find("BoardLevel")->GetComponent<eng::UIText>()->text, "正在玩 第13关");
}

TEST_F(Chooser, AShippedLevelChosenIsBuiltFromItsFile) {
  GameData::GetInstance()->nowchooselevel = 1;
  // With no level text given, the board comes from the shipped files, here and in the other tests
  // that pass nullopt.
  Start(std::nullopt);
  PlayerData::GetInstance()->SetLevelInfo(9, 1);
  OpenChapters(1);
  Click("chapterlist/1");
  Click("levellist/3");
  ASSERT_TRUE(session().RunUntilPlayOpens());
  EXPECT_TRUE(scene().errors().empty());
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), 3);
  EXPECT_GT(SlidingCal::GetInstance()->cubenum, 0);
  EXPECT_EQ(Find("LevelText")->GetComponent<eng::UIText>()->text, "关卡 9");
  EXPECT_EQ(Find("BoardLevel")->GetComponent<eng::UIText>()->text, "正在玩 第3关");
}

// Progress 11 makes level 11 selectable, so only the missing file can stop it. The refusal has to
// come before anything is changed: the chosen level stays 1, the chooser stays open and the board
// keeps its cubes.
TEST_F(Chooser, ALevelWithoutAFileIsRefusedAndNothingIsLost) {
  OnlyChapterOneShips shipped;
  GameData::GetInstance()->nowchooselevel = 1;
  Start(std::nullopt);
  PlayerData::GetInstance()->SetLevelInfo(11, 1);
  const int cubes = SlidingCal::GetInstance()->cubenum;
  OpenChapters(1);
  Click("chapterlist/2");
  Click("levellist/1");  // level 11: not shipped
  EXPECT_TRUE(eng::Log::Contains("level 11 of mode 1 has no file \"maps/map11.csv\""));
  EXPECT_EQ(GameData::GetInstance()->nowchooselevel, 1);
  EXPECT_TRUE(chooser().gameObject()->activeSelf()) << "the player can pick another";
  EXPECT_TRUE(GameData::GetInstance()->gamestart) << "the board was not cleared";
  EXPECT_EQ(SlidingCal::GetInstance()->cubenum, cubes);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 11);
  EXPECT_TRUE(scene().errors().empty());
}

TEST_F(Chooser, AnItemWhoseNameIsNoNumberDoesNothing) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(14, 1);
  OpenChapters(1);
  eng::GameObject* second = Chapter(2);
  // The item's number is read from its name when it is pressed. Chapter looks items up by that
  // same name, so the pointer is fetched before the renaming.
  second->name = "two";
  second->GetComponent<ChapterItem>()->CheckThis();
  EXPECT_TRUE(eng::Log::Contains("item name \"two\" is not a whole number"));
  EXPECT_TRUE(chooser().chapterinterface->activeSelf());
  Click("chapterlist/1");
  eng::GameObject* third = LevelAt(3);
  // A name that begins with a digit must be refused as a whole; reading just the 3 would start
  // level 3.
  third->name = "3b";
  third->GetComponent<LevelItem>()->CheckThis();
  EXPECT_TRUE(eng::Log::Contains("item name \"3b\" is not a whole number"));
  EXPECT_EQ(GameData::GetInstance()->nowchooselevel, 1);
  EXPECT_TRUE(chooser().gameObject()->activeSelf());
}

TEST_F(Chooser, ChoosingDuringTheOpeningDropSetsTheLevelButKeepsTheBoard) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(9, 1);
  Click("replayBtn");
  ASSERT_FALSE(GameData::GetInstance()->gamestart) << "the replay started an opening drop";
  // Taken after the replay press, so it is a cube of the board that is dropping now. The chooser
  // is then called directly, with no step in between, so the drop is still running when the level
  // is chosen.
  eng::GameObject* cube = SlidingCal::GetInstance()->mapgo[1][1].get();
  ASSERT_NE(cube, nullptr);
  chooser().gameObject()->SetActive(true);
  chooser().StartChange(1);
  chooser().ChooseChapter(1);
  chooser().ItemChoose(4);
  EXPECT_EQ(GameData::GetInstance()->nowchooselevel, 4);
  EXPECT_FALSE(chooser().gameObject()->activeSelf());
  EXPECT_EQ(SlidingCal::GetInstance()->mapgo[1][1].get(), cube) << "the board keeps the old level";
}

TEST_F(Chooser, TheReplayControlBuildsTheLevelAgain) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  eng::GameObject* cube = SlidingCal::GetInstance()->mapgo[1][1].get();
  Click("replayBtn");
  ASSERT_TRUE(session().RunUntilPlayOpens());
  EXPECT_NE(SlidingCal::GetInstance()->mapgo[1][1].get(), nullptr);
  // Only the addresses are compared; the first cube may be gone by now, so it must not be
  // dereferenced.
  EXPECT_NE(SlidingCal::GetInstance()->mapgo[1][1].get(), cube);
}

// The outcome also becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct VideoRow {
  const char* outcome;
  bool granted;
};

// Adds the parameter to the chooser fixture, so that the helpers above serve the video tests too.
class VideoLock : public Chooser, public ::testing::WithParamInterface<VideoRow> {};

// The run is split to catch a reward given too early: after Run(2) the progress must still be 10,
// after Run(5) more it is 11 for a granted reward and 10 otherwise. 11 is the first level of
// chapter 2, so exactly one level there becomes selectable.
TEST_P(VideoLock, OpensTheChapterOnlyWhenTheRewardIsGranted) {
  // Chosen before Start, so the outcome is in place when the scene comes up.
  UseVideoOutcome(GetParam().outcome);
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(10, 1);
  OpenChapters(1);
  ASSERT_TRUE(Shown("chapterlist/2/lockcube"));
  Click("chapterlist/2/lockcube");
  EXPECT_EQ(chooser().nownum, 2);
  const bool granted = GetParam().granted;
  Run(2);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 10) << "nothing before the video has played out";
  if (granted) {
    EXPECT_TRUE(Shown("AdVideo")) << "the video plays in front of the chooser";
  }
  Run(5);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), granted ? 11 : 10);
  EXPECT_EQ(Shown("chapterlist/2/lockcube"), !granted);
  EXPECT_TRUE(chooser().gameObject()->activeSelf()) << "the chapter page is still up";
  Click("chapterlist/2");
  if (!granted) {
    // The whole card is the video lock until a reward comes.
    EXPECT_TRUE(chooser().chapterinterface->activeSelf());
    return;
  }
  ASSERT_TRUE(Shown("levellist/1"));
  EXPECT_TRUE(Ui("levellist/1")->interactable);
  EXPECT_FALSE(Ui("levellist/2")->interactable);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VideoLock,
                         ::testing::Values(VideoRow{"reward", true}, VideoRow{"closed", false},
                                           VideoRow{"nofill", false}, VideoRow{"playfail", false}),
                         [](const auto& info) { return std::string(info.param.outcome); });

// Both requests are made before any time passes. An unlock raises the progress to the first level
// of its chapter, 11 for chapter 2 and 21 for chapter 3, so 21 shows that the second request was
// the one rewarded. Calling UnLockMaxLev directly gets past chapter 2 being open already, where no
// lock could be pressed.
TEST_F(Chooser, TheLaterOfTwoUnlocksIsTheOneRewarded) {
  UseVideoOutcome("reward");
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(20, 1);
  OpenChapters(1);
  eng::GameObject* lock2 = Chapter(2)->GetComponent<ChapterItem>()->lockcube;
  eng::GameObject* lock3 = Chapter(3)->GetComponent<ChapterItem>()->lockcube;
  chooser().UnLockMaxLev(2, lock2);
  chooser().UnLockMaxLev(3, lock3);
  Run(7);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 21);
  EXPECT_FALSE(lock3->activeSelf());
}

// Level 10 ends chapter 1 and progress 10 has not opened chapter 2, so the result panel offers the
// way back in place of the next level.
TEST_F(Chooser, TheLastLevelOfAChapterLeadsToTheChooser) {
  GameData::GetInstance()->nowchooselevel = 10;
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(10, 1);
  eng::AudioLog::Instance().Clear();
  GameManage* game = session().game();
  game->ShowNextLevel();
  EXPECT_EQ(eng::AudioLog::Instance().CountPlays("victory"), 1) << "the result panel is cheered";
  ASSERT_TRUE(Shown("returnbtn"));
  EXPECT_FALSE(Shown("nextbtn"));
  // Saved and compared instead of expecting a fixed value: the rule is that this way into the
  // chooser leaves the flag as it was.
  const bool suspended = GameData::GetInstance()->gamesuspend;
  Click("returnbtn");
  EXPECT_TRUE(chooser().gameObject()->activeSelf());
  EXPECT_TRUE(chooser().chapterinterface->activeSelf());
  EXPECT_EQ(chooser().nowgamemode, 1);
  EXPECT_EQ(GameData::GetInstance()->gamesuspend, suspended);
  EXPECT_TRUE(Shown("chapterlist/2/lockcube")) << "the next chapter's video lock waits";
}

// Here progress 11 has opened chapter 2, so the next button is offered. ShowNextLevel already
// moves nowchooselevel to 11, before the press; the press then finds no file and must fall back to
// the chooser without clearing the board.
TEST_F(Chooser, NextGoesToTheChooserWhenTheNextLevelIsNotShipped) {
  OnlyChapterOneShips shipped;
  GameData::GetInstance()->nowchooselevel = 10;
  Start(std::nullopt);
  PlayerData::GetInstance()->SetLevelInfo(11, 1);
  session().game()->ShowNextLevel();
  ASSERT_EQ(GameData::GetInstance()->nowchooselevel, 11);
  Click("nextbtn");
  EXPECT_TRUE(chooser().gameObject()->activeSelf());
  // The message is evaluated only on a failure, when the list has an entry, so front() is not
  // called on an empty list.
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_GT(SlidingCal::GetInstance()->cubenum, 0) << "level 10 is still on the board";
}

}  // namespace

namespace {

TEST_F(Chooser, TheChapterListIsDraggedByThePointer) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(kSmall, 360, 640);
  OpenChapters(1);
  Run(0.2f);
  eng::Vec2 p = setup::PressPoint(scene(), *Ui("chapterlist/1"));
  const float before = p.y;
  scene().input().QueuePress(p);
  session().Step();
  // Eight moves of 15 pixels with a step after each, so the drag arrives frame by frame as from a
  // finger and not as one jump.
  for (int dy = 15; dy <= 120; dy += 15) {
    scene().input().QueueMove({p.x, p.y + static_cast<float>(dy)});
    session().Step();
  }
  // Released where the last move ended, so the release adds no distance. The list should have
  // moved 2 * 120 * 0.32 = 76.8 pixels.
  scene().input().QueueRelease({p.x, p.y + 120});
  session().Step();
  // Twice the pointer's 120 pixels, in canvas units, which are 0.32 pixels on this screen.
  EXPECT_NEAR(setup::PressPoint(scene(), *Ui("chapterlist/1")).y - before, 2 * 120 * 0.32f, 0.5f);
  EXPECT_TRUE(chooser().chapterinterface->activeSelf()) << "a drag opens no chapter";
}

}  // namespace

namespace {

// The light mode's progress is still 1, so only level 1 can be pressed. Choosing it is what
// switches nowgamemode to 2, and the cubes are then counted by LightRule and not by SlidingCal.
TEST_F(Chooser, ALightLevelChosenIsPlayedInLightMode) {
  GameData::GetInstance()->nowchooselevel = 1;
  Start(std::nullopt);
  Click("menuBtn");
  Click("mode2");
  Click("chapterlist/1");
  EXPECT_TRUE(Ui("levellist/1")->interactable);
  EXPECT_FALSE(Ui("levellist/2")->interactable);
  Click("levellist/1");
  session().Step();
  EXPECT_TRUE(scene().errors().empty()) << scene().errors().front();
  EXPECT_EQ(GameData::GetInstance()->nowgamemode, 2);
  EXPECT_EQ(GameData::GetInstance()->GetNowChooselevel(), 1);
  EXPECT_GT(LightRule::GetInstance()->cubenum, 0) << "a light board is on";
  EXPECT_EQ(Find("LevelText")->GetComponent<eng::UIText>()->text, "关卡 1");
}

}  // namespace
