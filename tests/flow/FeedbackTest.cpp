// A tap that opens nothing says why; the wheel scrolls the chapter list; the
// back key on the play screen opens the mode panel.
#include <gtest/gtest.h>

#include <string>

#include "app/setup/MenuScene.h"
#include "app/setup/PointerGestures.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/PlayerData.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

// Plays the menus over a 3 by 3 level holding a single piece, then reads what the player would
// see: the notice's text, the list's height or which panels are shown. The chapter tests store the
// progress after Start but before OpenChapters, so the page opens on that progress.
const std::string kSmall = testlevels::Level(3, 3, {{1, 1, "1"}});

class Feedback : public MenuFixture {
 protected:
  void OpenChapters() {
    Click("menuBtn");
    Click("mode1");
  }
  // A missing notice comes back as a readable placeholder, so a failed comparison prints it
  // instead of dereferencing null.
  std::string NoticeText() {
    auto e = Ui("Notice/Text");
    return e && e->text ? *e->text : std::string("(no notice shown)");
  }
};

TEST_F(Feedback, AVideoLockWithNoVideoSaysSoAndChangesNothing) {
  UseVideoOutcome("nofill");
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(10, 1);
  OpenChapters();
  Click("chapterlist/2/lockcube");
  EXPECT_EQ(NoticeText(), "暂时没有视频，请稍后再试");
  // The progress and the lock are checked only after this wait, so an unlock that came late would
  // fail too.
  Run(5);
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 10);
  EXPECT_TRUE(Shown("chapterlist/2/lockcube"));
  EXPECT_FALSE(Shown("Notice")) << "the notice goes after a moment";
}

TEST_F(Feedback, AVideoLockWithAVideoSaysNothing) {
  UseVideoOutcome("reward");
  Start(kSmall);
  PlayerData::GetInstance()->SetLevelInfo(10, 1);
  OpenChapters();
  Click("chapterlist/2/lockcube");
  // Checked right after the tap, since a notice goes by itself and a later look could miss it.
  EXPECT_FALSE(Shown("Notice"));
}

TEST_F(Feedback, ALockedChapterAndALockedLevelSayWhatOpensThem) {
  Start(kSmall);
  // Chapters hold ten levels: chapter 4 starts at 31, so its notice names 30. The fifth level of
  // chapter 2 is 15, so its notice names 14, not the stored 13.
  PlayerData::GetInstance()->SetLevelInfo(13, 1);
  OpenChapters();
  Click("chapterlist/4");
  EXPECT_EQ(NoticeText(), "通过第30关后，看视频解锁本章");

  Click("ReturnChapter");
  Click("chapterlist/2");
  Click("levellist/5");
  EXPECT_EQ(NoticeText(), "先通过第14关");
  EXPECT_TRUE(chooser().gameObject()->activeSelf()) << "a locked level starts nothing";
}

TEST_F(Feedback, TheWheelScrollsTheChapterListWithinItsLimits) {
  Start(kSmall);
  OpenChapters();
  Run(0.2f);  // the list sets its limits a moment after it opens
  auto* gestures = setup::PointerGestures::Of(scene());
  eng::GameObject* list = chooser().chapterlist;
  const eng::Vec2 over = Ui("chapterlist/3")->rect.center();
  const float top = list->localPosition().y;
  gestures->Wheel(over, -1);
  const float down = list->localPosition().y;
  EXPECT_GT(down, top) << "turned toward the player, the list shows later chapters";
  for (int i = 0; i < 30; ++i) gestures->Wheel(over, -1);
  const float bottom = list->localPosition().y;
  // The list already rests on its limit, so one more turn must leave exactly the same height.
  gestures->Wheel(over, -1);
  EXPECT_EQ(list->localPosition().y, bottom) << "and stops at its end";
  // 40 turns back outnumber the 1 + 30 + 1 = 32 turns down, so the list surely meets its upper
  // limit.
  for (int i = 0; i < 40; ++i) gestures->Wheel(over, 1);
  EXPECT_EQ(list->localPosition().y, top) << "and at its start";
}

TEST_F(Feedback, BackOnThePlayScreenOpensTheModePanel) {
  Start(kSmall);
  ASSERT_FALSE(Shown("GameMode"));
  EXPECT_TRUE(setup::GoBack(scene()));
  session().Step();
  EXPECT_TRUE(Shown("GameMode"));
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend) << "the board waits behind the panel";
  EXPECT_TRUE(setup::GoBack(scene()));
  session().Step();
  EXPECT_FALSE(Shown("GameMode")) << "a second back closes it";
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);

  // The result panel is in front: back opens nothing behind it.
  session().game()->showNextNode();
  // False tells the caller that back found nothing to do, unlike the two calls above.
  EXPECT_FALSE(setup::GoBack(scene()));
  session().Step();
  EXPECT_FALSE(Shown("GameMode"));
}

}  // namespace
