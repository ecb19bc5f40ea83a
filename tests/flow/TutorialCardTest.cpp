// First-play cards: which a level needs and in what order, once per install,
// again from the settings, never over another panel, and none in headless
// runs unless asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "flow/CardPicture.h"
#include "flow/GameData.h"
#include "flow/TutorialCard.h"
#include "services/Texts.h"
#include "support/LevelText.h"
#include "support/MenuFixture.h"

namespace {

using testlevels::Level;
using Cards = std::vector<std::string>;

// Runs the menus with tutorial cards switched on and checks which cards come up, when, and what
// they hold back. Relaunch starts a level as a new run of the game would, ReadAll closes the cards
// one by one, and the tests look at the queue, the titles, the suspended board and the seen keys
// in the store. Those keys carry over from one Relaunch to the next within a test, which is how a
// second start of the same install is played.
class FirstPlay : public MenuFixture {
 protected:
  TutorialCard& cards() { return *scene().FindObjectOfType<TutorialCard>(true); }
  std::string Title() {
    auto e = Ui("TutorialCard/Box/Title");
    return e && e->text ? *e->text : "";
  }
  // Closes every card shown, one after another, and tells their titles.
  std::vector<std::string> ReadAll() {
    std::vector<std::string> titles;
    // The bound ends the loop if a card fails to close; the test then fails on its list of titles
    // instead of hanging.
    for (int i = 0; i < 12 && Shown("TutorialCard"); ++i) {
      titles.push_back(Title());
      Click("cardClose");
    }
    return titles;
  }
  void Relaunch(const std::string& level, int mode = 1) {
    // Reset puts the mode back to 1, so the wanted mode is set after it, and before Start so that
    // the level begins in that mode. The single step afterwards is enough for a due card to
    // appear.
    GameData::GetInstance()->Reset();
    GameData::GetInstance()->SetGameMode(mode);
    Start(level, 1080, 1920, true);
    session().Step();
  }
};

struct NeedCase {
  const char* name;
  int mode;
  std::string level;
  Cards cards;
};

class CardsNeeded : public FirstPlay, public ::testing::WithParamInterface<NeedCase> {};

TEST_P(CardsNeeded, ALevelShowsTheCardsOfWhatItHoldsInTheGamesOrder) {
  const NeedCase& c = GetParam();
  Relaunch(c.level, c.mode);
  // The queue is compared before ReadAll, which empties it by closing the cards. It holds names
  // such as "slide", while the screen shows the title text looked up for each name.
  EXPECT_EQ(cards().queued(), c.cards);
  std::vector<std::string> expected;
  for (const std::string& name : c.cards) expected.push_back(texts::Get("card." + name + ".title"));
  EXPECT_EQ(ReadAll(), expected);
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend) << "the board is open once the last card is read";
}

// The order of the cards does not follow the cells: in LateLevel the bomb "11" is the first cell,
// yet its card comes last. That level has a single cube, so "knock", which TwoGroups needs, is
// absent.
INSTANTIATE_TEST_SUITE_P(
    Levels, CardsNeeded,
    ::testing::Values(
        NeedCase{"OneGroup", 1, Level(3, 3, {{1, 0, "3"}, {1, 1, "3"}}), {"slide", "border"}},
        NeedCase{"TwoGroups", 1, Level(3, 3, {{1, 0, "3"}, {1, 2, "1"}}), {"slide", "border", "knock"}},
        // A player who jumps to a late level meets all it needs, in the order of the shipped levels.
        NeedCase{"LateLevel", 1, Level(3, 4, {{0, 0, "11"}, {1, 0, "3"}, {2, 3, "6:1"}, {0, 3, "5"}}),
                 {"slide", "border", "wall", "movewall", "bomb"}},
        NeedCase{"LightLit", 2, Level(1, 2, {{0, 0, "2"}, {0, 1, "2"}}), {"flip"}},
        NeedCase{"LightAll", 2, Level(1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "4"}}),
                 {"flip", "dark", "camps", "loss"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstPlay, EachCardShowsOncePerInstallAndTheBoardWaitsForIt) {
  const std::string level = Level(3, 3, {{1, 0, "3"}, {1, 1, "3"}});
  Relaunch(level);
  ASSERT_TRUE(Shown("TutorialCard"));
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend) << "taps on the board wait";
  // A tap anywhere on the card closes it, and is no move on the board behind.
  session().TapCell(1, 1);
  ASSERT_TRUE(session().RunUntilRest());
  // The card on screen still counts as queued, so one entry left means that "slide" is gone and
  // "border" is the one now showing.
  EXPECT_EQ(session().scene().FindObjectOfType<TutorialCard>(true)->queued().size(), 1u);
  EXPECT_EQ(Title(), texts::Get("card.border.title"));
  Click("cardClose");
  EXPECT_EQ(eng::Store::Instance().GetInt(TutorialCard::SeenKey("slide")), 1);
  EXPECT_EQ(eng::Store::Instance().GetInt(TutorialCard::SeenKey("border")), 1);

  Relaunch(level);  // the same install again
  EXPECT_FALSE(Shown("TutorialCard"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
}

TEST_F(FirstPlay, TheSettingsShowThemAgainOnceTheyAreClosed) {
  const std::string level = Level(3, 3, {{1, 0, "3"}});
  Relaunch(level);
  ReadAll();
  Click("settingopen");
  Click("cardsAgain");
  // Several steps give the card every chance to come up too early, behind or over the open
  // settings.
  session().Step(5);
  EXPECT_FALSE(Shown("TutorialCard")) << "never over another panel";
  Click("CloseButton");
  session().Step();
  EXPECT_TRUE(Shown("TutorialCard"));
  EXPECT_EQ(Title(), texts::Get("card.slide.title"));
  EXPECT_TRUE(GameData::GetInstance()->gamesuspend);
}

TEST_F(FirstPlay, ACardDueWhileAPanelIsOpenWaitsForIt) {
  Relaunch(Level(3, 3, {{1, 0, "3"}}));
  ReadAll();
  Click("menuBtn");
  cards().ShowAgain();
  session().Step(5);
  EXPECT_FALSE(Shown("TutorialCard"));
  Click("CloseMode");
  session().Step();
  EXPECT_TRUE(Shown("TutorialCard"));
}

TEST_F(FirstPlay, HeadlessRunsShowNoCardUnlessAsked) {
  Start(Level(3, 3, {{1, 0, "3"}}));
  session().Step(3);
  EXPECT_FALSE(Shown("TutorialCard"));
  EXPECT_FALSE(GameData::GetInstance()->gamesuspend);
  // No key is written for a card that was not shown, so a later run with cards on would still show
  // it.
  EXPECT_FALSE(eng::Store::Instance().HasKey(TutorialCard::SeenKey("slide")));
}

TEST_F(FirstPlay, ThePictureMoves) {
  Relaunch(Level(3, 3, {{1, 0, "3"}}));
  eng::GameObject* picture = scene().Find("Picture");
  ASSERT_TRUE(picture);
  auto where = [&] {
    std::vector<float> xs;
    // A hidden part gets a position far off the picture, so hiding or showing it counts as
    // movement just as sliding sideways does. Only x is compared; a purely vertical move would not
    // be noticed.
    for (eng::GameObject* o : picture->children()) xs.push_back(o->activeSelf() ? o->localPosition().x : -1e6f);
    return xs;
  };
  const auto start = where();
  bool moved = false;
  for (int i = 0; i < 200 && !moved; ++i) {  // a round is 3.2 seconds
    session().Step();
    moved = where() != start;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(CardPicture::Script("slide").empty());
}

}  // namespace
