#include "flow/GameManage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "ads/AdData.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "engine/WholeNumber.h"
#include "flow/DailyRecord.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "lightmode/LightRule.h"
#include "lightmode/MapGame2.h"
#include "scene/BoardView.h"
#include "scene/MapScripts.h"
#include "services/AudioData.h"
#include "services/AudioManager.h"
#include "services/TextLabel.h"
#include "services/Texts.h"

namespace {

void Show(const eng::ObjRef& o, bool on) {
  if (o) o->SetActive(on);
}

// Destruction waits for the end of the frame, but the next level is built in
// this one: the old objects must already be out of the way, neither found by
// name, nor copied with "LeftWall" and "TopWall", nor hit by a tap or a
// contact, nor resuming a routine on the new board.
void Retire(eng::GameObject* obj) {
  eng::Scene* sc = obj->scene();
  sc->Destroy(obj);
  std::vector<eng::GameObject*> stack{obj};
  while (!stack.empty()) {
    eng::GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components()) c->StopAllRoutines();
    for (eng::GameObject* ch : o->children()) stack.push_back(ch);
  }
  obj->SetActive(false);
  obj->SetParent(nullptr);
}

void RetireChildren(eng::GameObject* parent) {
  if (!parent) return;
  for (eng::GameObject* ch : parent->children()) Retire(ch);
}

// A typed field may carry spaces around the number and a plus before it.
bool ParseTyped(std::string_view s, int& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return eng::ParseWholeNumber(s, out);
}

}  // namespace

void GameManage::Start() {
  if (!adsLater) AdData::GetInstance()->initSDK();
  initUI();
}

void GameManage::StartAds() {
  if (!adsLater) return;
  adsLater = false;
  AdData::GetInstance()->initSDK();
}

void GameManage::initUI() {
  const int mode = GameData::GetInstance()->nowgamemode;
  eng::GameObject* board = gameObject()->FindChild("Map");
  ++levelsBuilt;
  if (mode == 2) {
    if (MapGame2* builder = board ? board->GetComponent<MapGame2>() : nullptr) {
      builder->initGrounds();
      FrameLightBoard();
    } else
      eng::Log::Write("initUI: no MapGame2 on the child \"Map\"; nothing is built");
  } else if (mode == 1) {
    if (MapScripts* builder = board ? board->GetComponent<MapScripts>() : nullptr)
      builder->initGrounds();
    else
      eng::Log::Write("initUI: no MapScripts on the child \"Map\"; nothing is built");
  }
  Show(backdrop, mode == 1);
  Show(playBtn, false);
  Show(nextNode, false);
  Show(gameOver, false);
  if (levelText) TextLabel::Bind(levelText, "play.level", {std::to_string(PlayerData::GetInstance()->GetLevelInfo(mode))});
  if (boardLevelText) {
    const int onBoard = GameData::GetInstance()->GetNowChooselevel();
    boardLevelText->SetActive(onBoard != PlayerData::GetInstance()->GetLevelInfo(mode));
    TextLabel::Bind(boardLevelText, "play.playingLevel", {std::to_string(onBoard)});
  }
}

// The light-mode builder leaves the camera alone; the arrow-mode one may have
// framed a board of another size. Straight down on the middle of the board,
// between the level label and the controls, with some room around it.
void GameManage::FrameLightBoard() {
  eng::GameObject* camObj = cam ? cam.get() : nullptr;
  eng::Camera* camera = camObj ? camObj->GetComponent<eng::Camera>() : nullptr;
  eng::Scene* sc = scene();
  if (!camera || !sc || sc->screenWidth() <= 0 || sc->screenHeight() <= 0) return;
  const LightRule* rules = LightRule::GetInstance();
  camObj->SetRotation(eng::Quat::Euler(90, 0, 0));
  camObj->SetPosition(BoardView::FitPosition(rules->maxrow, rules->maxcol, sc->screenWidth(), sc->screenHeight(),
                                             camera->fieldOfView));
  if (auto* view = camObj->GetComponent<BoardView>()) view->Framed();
}

void GameManage::initMap() {
  if (!GameData::GetInstance()->gamestart) return;
  cleanMap();
  initUI();
}

void GameManage::cleanMap() {
  eng::GameObject* root = map ? map.get() : gameObject()->FindChild("Map");
  if (!root) return;
  RetireChildren(root->FindChild("Grounds"));
  RetireChildren(root->FindChild("TopWall"));
  RetireChildren(root->FindChild("LeftWall"));
  if (eng::GameObject* right = root->FindChild("RightWall")) Retire(right);
  if (eng::GameObject* bottom = root->FindChild("BottomWall")) Retire(bottom);
}

void GameManage::GameWin() {
  ++winCalls;
  Invoke("ShowNextLevel", 1.0f);
}

void GameManage::ShowNextLevel() {
  ++nextLevelShown;
  Show(nextNode, true);
  if (AudioManager* sound = AudioData::GetInstance()->audiosp.get()) sound->PlaySoundByName("victory");
  if (DailyRecord::OnWin()) {
    // The day's level is kept as won; it moves no level progress on.
    Show(nextbtn, false);
    Show(returnbtn, true);
    return;
  }
  GameData* state = GameData::GetInstance();
  PlayerData* progress = PlayerData::GetInstance();
  const int mode = state->nowgamemode;
  const int current = state->GetNowChooselevel();
  // A level at the integer limit has no next one: it stays the last.
  const int next = current < std::numeric_limits<int>::max() ? current + 1 : current;
  bool chapterEnd = false;
  // Decided under the store's lock: another copy's win between a read and
  // this write would otherwise be undone.
  progress->UpdateLevelInfo(mode, [&](int best) {
    chapterEnd = current == best && best % 10 == 0;
    return chapterEnd || best >= next ? best : next;
  });
  if (chapterEnd) {
    // The next chapter opens only through the chooser's video unlock.
    Show(nextbtn, false);
    Show(returnbtn, true);
    return;
  }
  Show(returnbtn, false);
  Show(nextbtn, true);
  state->nowchooselevel = next;
}

void GameManage::showNextNode() { Show(nextNode, true); }

void GameManage::GameOver() {
  ++overCalls;
  // Only light mode can be lost: its rules call this when no cube that keeps
  // a level alive is left.
  if (gameOverReason)
    if (auto* label = gameOverReason->GetComponent<eng::UIText>())
      label->text = GameData::GetInstance()->nowgamemode == 2 ? texts::Get("over.noMoves") : std::string();
  Show(gameOver, true);
}

void GameManage::debugchoose() {
  auto* field = chooselevel ? chooselevel->GetComponent<eng::UIInputField>() : nullptr;
  if (!field) {
    eng::Log::Write("debugchoose: no text field on chooselevel");
    return;
  }
  int value = 0;
  if (!ParseTyped(field->text, value)) {
    eng::Log::Write("debugchoose: " + eng::WholeNumberError(field->text) + "; nothing changes");
    return;
  }
  PlayerData::GetInstance()->SetLevelInfo(value, 1);
  if (eng::GameObject* panel = chooselevel->parent()) panel->SetActive(false);
  initMap();
}

eng::Vec3 GameManage::getDeathPos(eng::GameObject* s, eng::GameObject* g) {
  return {g->position().x, s->position().y, g->position().z};
}

const eng::Component::InvokeTable& GameManage::Invocables() const {
  static const InvokeTable t = {{"ShowNextLevel", Method<GameManage, &GameManage::ShowNextLevel>}};
  return t;
}
