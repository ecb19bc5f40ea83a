#include "app/setup/PlayHelp.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "app/setup/BoardRest.h"
#include "board/LocalData.h"
#include "board/SlidingCal.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "flow/ChooseLevel.h"
#include "flow/GameData.h"
#include "flow/GameManage.h"
#include "flow/HintSearch.h"
#include "flow/LevelStars.h"
#include "flow/PlayerData.h"
#include "levels/ArrowModel.h"
#include "levels/LightModel.h"
#include "lightmode/CubeChange.h"
#include "lightmode/LightRule.h"
#include "lightmode/MapGame2.h"
#include "pieces/Bomb.h"
#include "pieces/CubeClick.h"
#include "pieces/CubeGrounp.h"
#include "pieces/PieceSupport.h"
#include "pieces/WallGroupMove.h"
#include "pieces/WallMove.h"
#include "scene/MapScripts.h"
#include "services/TextLabel.h"
#include "services/Texts.h"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define ARROWCUBES_HINT_THREAD 1
#endif

namespace setup {

namespace {

using Answer = HintSearch::Answer;
using Verdict = HintSearch::Verdict;

// Of each frame, where there is no thread to search on.
constexpr std::chrono::microseconds kSlice{4000};

// Answers by the board's whole state, shared by every attempt: a level played
// again asks the same start board first.
std::unordered_map<std::string, Answer>& Cache() {
  static std::unordered_map<std::string, Answer> cache;
  return cache;
}
std::mutex cacheLock;

void Remember(const std::string& key, const Answer& a) {
  std::lock_guard<std::mutex> hold(cacheLock);
  if (Cache().size() > 20000) Cache().clear();
  Cache()[key] = a;
}

std::optional<Answer> Recall(const std::string& key) {
  std::lock_guard<std::mutex> hold(cacheLock);
  auto it = Cache().find(key);
  if (it == Cache().end()) return std::nullopt;
  return it->second;
}

// A shortest line also answers every board along it: one tap nearer the win each.
template <class B>
void RememberLine(B board, const Answer& a) {
  Remember(board.Key(), a);
  if (a.shortest == 0) return;
  for (size_t i = 1; i < a.line.size(); ++i) {
    board.Tap(a.line[i - 1].first, a.line[i - 1].second);
    Answer next = a;
    next.line.assign(a.line.begin() + static_cast<long>(i), a.line.end());
    next.row = next.line.front().first;
    next.col = next.line.front().second;
    next.shortest = a.shortest - static_cast<int>(i);
    Remember(board.Key(), next);
  }
}

// The rules' model of the board on screen, kept in step with every counted tap:
// an arrow board as its rooms (parts walled apart that never meet), each
// holding every fixed wall and only its own pieces.
struct Mirror {
  int mode = 1;
  std::vector<model::ArrowBoard> rooms;
  model::LightBoard light;

  static Mirror FromText(int mode, const std::string& text, const std::string& source) {
    Mirror m;
    m.mode = mode;
    if (mode == 2) {
      m.light = model::LightBoard(model::ParseLightLevel(text, source));
    } else {
      for (const model::ArrowGrid& room : model::ArrowRooms(model::ParseArrowLevel(text, source)))
        m.rooms.emplace_back(room);
    }
    return m;
  }
  void Tap(int row, int col) {
    if (mode == 2)
      light.Tap(row, col);
    else
      for (model::ArrowBoard& b : rooms) b.Tap(row, col);
  }
  std::string Key() const {
    if (mode == 2) return light.Key();
    std::string k;
    for (const model::ArrowBoard& b : rooms) k += b.Key() + "|";
    return k;
  }
  bool won() const {
    if (mode == 2) return light.won();
    for (const model::ArrowBoard& b : rooms)
      if (!b.won()) return false;
    return true;
  }
  bool lost() const { return mode == 2 && light.lost(); }
  int rows() const { return mode == 2 ? light.rows() : rooms.empty() ? 0 : rooms.front().rows(); }
  int cols() const { return mode == 2 ? light.cols() : rooms.empty() ? 0 : rooms.front().cols(); }
  // A cell's code on the whole board: every room holds the walls between them.
  int code(int r, int c) const {
    if (mode == 2) return light.code(r, c);
    int code = 0;
    for (const model::ArrowBoard& b : rooms) code = code ? code : b.code(r, c);
    return code;
  }
  std::unique_ptr<HintSearch> NewSearch() const {
    auto lookup = [](const std::string& key) { return Recall(key); };
    if (mode == 2) return std::make_unique<HintSearch>(light, HintSearch::Budget{}, lookup);
    return std::make_unique<HintSearch>(rooms, HintSearch::Budget{}, lookup);
  }
  // Each room's answer, and along a shortest line the boards it passes.
  void RememberAnswers(const HintSearch& search) const {
    for (const auto& [key, answer] : search.roomAnswers()) {
      if (mode == 2) {
        RememberLine(light, answer);
        continue;
      }
      for (const model::ArrowBoard& b : rooms)
        if (!b.won() && b.Key() == key) RememberLine(b, answer);
    }
  }
};

// The board as the game holds it now, at rest: cells, the groups as they stand
// after slides and splits (cubes of one way that came to touch stay apart),
// the moving walls' list of crushed groups. Null when it cannot be a board.
std::optional<Mirror> LiveBoard(eng::Scene& scene, int mode) {
  Mirror m;
  m.mode = mode;
  try {
    if (mode == 2) {
      const LightRule* rules = LightRule::GetInstance();
      model::LightGrid grid;
      grid.rows = rules->maxrow;
      grid.cols = rules->maxcol;
      for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) grid.codes.push_back(rules->maptype[r][c]);
      m.light = model::LightBoard(grid);
      return m;
    }
    const SlidingCal* board = SlidingCal::GetInstance();
    model::ArrowState st;
    st.rows = board->maxrow;
    st.cols = board->maxcol;
    for (int r = 0; r < st.rows; ++r)
      for (int c = 0; c < st.cols; ++c) st.codes.push_back(board->maptype[r][c]);
    std::vector<eng::GameObject*> objects;
    for (CubeGrounp* g : scene.FindObjectsOfType<CubeGrounp>(true)) {
      if (g->gameObject()->isDestroyed() || g->gameObject()->childCount() == 0) continue;
      model::ArrowGroupState group;
      for (int cell : board->GetCubeGroupList(g->gameObject()))
        group.cells.push_back(SlidingCal::GetX(cell) * st.cols + SlidingCal::GetY(cell));
      if (group.cells.empty()) continue;
      group.reshnum = g->reshnum;
      st.groups.push_back(std::move(group));
      objects.push_back(g->gameObject());
    }
    if (const WallGroupMove* walls =
            board->wallmovegroup ? board->wallmovegroup->GetComponent<WallGroupMove>() : nullptr)
      for (const eng::ObjRef& crushed : walls->reshgroup) {
        int index = -1;
        for (size_t i = 0; i < objects.size(); ++i)
          if (crushed && objects[i] == crushed.get()) index = static_cast<int>(i);
        st.crushed.push_back(index);
      }
    m.rooms = model::ArrowRooms(model::ArrowBoard(st));
    return m;
  } catch (const eng::Error& e) {
    eng::Log::Write(std::string("hints: the board in play is no board to search (") + e.what() +
                    "); no hints on it");
    return std::nullopt;
  }
}

void SetText(const eng::ObjRef& o, const std::string& text) {
  if (!o) return;
  if (auto* t = o->GetComponent<eng::UIText>())
    t->text = text;
  else if (eng::GameObject* c = o->FindChild("Text"))
    if (auto* ct = c->GetComponent<eng::UIText>()) ct->text = text;
}

// A text of the table that follows a change of language.
void SetRow(const eng::ObjRef& o, const char* key, std::vector<std::string> args = {}) {
  if (o) TextLabel::Bind(o.get(), key, std::move(args));
}

void Show(const eng::ObjRef& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

void SetInteractable(const eng::ObjRef& o, bool on) {
  if (!o) return;
  if (auto* b = o->GetComponent<eng::UIButton>())
    if (b->interactable != on) b->interactable = on;
}

std::string StarText(int stars) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < stars ? "★" : "☆";
  return s;
}

}  // namespace

// One search at a time, of the board the player looks at.
struct PlayHelp::Impl {
  int mode = 1, level = 0;
  Mirror mirror;
  bool mirrorOk = false;
  std::string levelText;
  int buildsSeen = -1;
  int winsSeen = 0;
  bool replaying = false;
  bool undoWanted = false;
  bool hinted = false, undone = false;
  bool hintWanted = false;
  bool wasAtRest = false;
  bool wonShown = false;
  uint64_t lastTapFrame = 0;
  // The frame of the last counted tap: its piece acts later in that frame.
  uint64_t tapFrame = UINT64_MAX;
  // The board of this rest is read once, when the rest begins, and its key with it.
  bool checkedAtRest = false;
  std::string restKey;
  std::vector<std::pair<eng::ObjRef, eng::Color>> marks;
  std::vector<eng::ObjRef> rings;
  std::optional<PlayHelp::KeptTap> replayTap;

  // The search under way and the board it is for.
  std::string searchKey;  // empty: none
  Mirror searchBoard;
  std::unique_ptr<HintSearch> search;
#ifdef ARROWCUBES_HINT_THREAD
  std::thread worker;
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
#endif
  std::optional<Answer> answer;  // for the board as it stands, once known
  std::string answerKey;

  void StopSearch() {
#ifdef ARROWCUBES_HINT_THREAD
    if (worker.joinable()) {
      stop = true;
      worker.join();
    }
    stop = false;
    finished = false;
#endif
    search.reset();
    searchKey.clear();
  }

  ~Impl() { StopSearch(); }
};

PlayHelp::SearchRun PlayHelp::DefaultRun() {
#ifdef ARROWCUBES_HINT_THREAD
  return SearchRun::Thread;
#else
  return SearchRun::Slices;
#endif
}

PlayHelp::PlayHelp() : impl_(std::make_shared<Impl>()) {}
PlayHelp::~PlayHelp() = default;

GameManage* PlayHelp::controller() const { return game ? game->GetComponent<GameManage>() : nullptr; }

bool PlayHelp::busy() const {
  const Impl& m = *impl_;
  if (m.undoWanted || m.replaying) return true;
  // Headless runs wait for the verdict on a board at rest: it is worked out inline.
  return run != SearchRun::Inline && !m.searchKey.empty();
}

int PlayHelp::shortest() const { return impl_->answer ? impl_->answer->shortest : 0; }

void PlayHelp::Start() { RefreshLabels(); }

void PlayHelp::OnDestroy() { impl_->StopSearch(); }

void PlayHelp::NewAttempt() {
  Impl& m = *impl_;
  GameData* state = GameData::GetInstance();
  m.mode = state->nowgamemode;
  m.level = state->GetNowChooselevel();
  taps_.clear();
  m.hinted = m.undone = false;
  hintAsked_ = false;
  hint_.reset();
  winnable_.reset();
  lastStars_.reset();
  m.answer.reset();
  m.answerKey.clear();
  m.hintWanted = false;
  m.undoWanted = false;
  m.wonShown = false;
  m.checkedAtRest = false;
  m.marks.clear();
  m.rings.clear();
  m.StopSearch();
  m.winsSeen = 0;
  if (GameManage* g = controller()) m.winsSeen = m.mode == 2 ? g->nextLevelShown : g->winCalls;
  m.lastTapFrame = scene() ? scene()->frameCount() : 0;
  par_ = LevelStars::Par(m.mode, m.level);
  // The model starts from the lines the builder read.
  m.mirrorOk = false;
  try {
    const MapScripts* arrowBuilder =
        game ? game->FindChild("Map") ? game->FindChild("Map")->GetComponent<MapScripts>() : nullptr
             : nullptr;
    const MapGame2* lightBuilder =
        game ? game->FindChild("Map") ? game->FindChild("Map")->GetComponent<MapGame2>() : nullptr : nullptr;
    const std::optional<std::string>& given = m.mode == 2
                                                  ? (lightBuilder ? lightBuilder->levelText : std::nullopt)
                                                  : (arrowBuilder ? arrowBuilder->levelText : std::nullopt);
    const std::string source = LocalData::_Instance()->lastPath();
    m.levelText = given ? *given : LocalData::LoadFile(source);
    if (given) par_ = 0;  // a level of one's own: the search of its start tells its par
    m.mirror = Mirror::FromText(m.mode, m.levelText, source);
    m.mirrorOk = true;
  } catch (const eng::Error& e) {
    eng::Log::Write(std::string("hints: ") + e.what() + "; no hints on this board");
  }
  RefreshLabels();
}

void PlayHelp::RefreshLabels() {
  SetRow(tapsText, "play.taps", {std::to_string(taps()), par_ > 0 ? std::to_string(par_) : "-"});
  SetInteractable(undoBtn, !taps_.empty() && !impl_->wonShown);
  SetInteractable(lossUndoBtn, !taps_.empty());
}

void PlayHelp::Record(int row, int col) {
  Impl& m = *impl_;
  if (m.mirrorOk) {
    Mirror next = m.mirror;
    const std::string before = m.mirror.Key();
    next.Tap(row, col);
    // A group that cannot move changes nothing: it is not a tap to count.
    if (next.Key() == before) return;
    m.mirror = std::move(next);
  }
  eng::Scene& s = *scene();
  const bool atRest = m.wasAtRest;
  taps_.push_back({row, col, atRest, static_cast<int>(s.frameCount() - m.lastTapFrame)});
  m.lastTapFrame = m.tapFrame = s.frameCount();
  ClearMarks();
  hint_.reset();
  hintAsked_ = false;
  Show(hintTip, false);
  Show(stuckTip, false);
  winnable_.reset();
  m.answer.reset();
  m.checkedAtRest = false;
  RefreshLabels();
}

void PlayHelp::OnPointerDown() {
  Impl& m = *impl_;
  eng::Scene* s = scene();
  if (!s || m.replaying || m.mode != 1 || !pieces::TapAllowed(*s)) return;
  eng::GameObject* hit = pieces::TappedPiece(*s);
  if (!hit) return;
  // The same gates the piece passes before it acts.
  if (auto* cube = hit->GetComponent<CubeClick>()) {
    CubeGrounp* g = cube->group();
    if (g && !g->istrigger) Record(cube->row, cube->col);
  } else if (auto* wall = hit->GetComponent<WallMove>()) {
    if (wall->movetag != 0) Record(wall->row, wall->col);
  } else if (auto* bomb = hit->GetComponent<Bomb>()) {
    if (!hit->isDestroyed()) Record(bomb->row, bomb->col);
  }
}

void PlayHelp::OnPointerUp() {
  Impl& m = *impl_;
  eng::Scene* s = scene();
  if (!s || m.replaying || m.mode != 2) return;
  const GameData* gd = GameData::GetInstance();
  if (gd->gamesuspend || !gd->gamestart) return;
  eng::GameObject* hit = pieces::TappedPiece(*s);
  auto* cube = hit ? hit->GetComponent<CubeChange>() : nullptr;
  if (!cube || cube->cubetype < 2 || cube->isRemoving()) return;
  if (eng::IsPointerOverUI(*s, s->input().pointerPosition())) return;
  Record(cube->cuberow, cube->cubecol);
}

void PlayHelp::Undo() {
  // A won level is over: the progress has moved on.
  if (taps_.empty() || impl_->wonShown) return;
  impl_->undoWanted = true;
}

void PlayHelp::Hint() {
  Impl& m = *impl_;
  if (!m.mirrorOk) return;
  m.hintWanted = true;
  m.hinted = true;
  hintAsked_ = true;
  if (m.answer) ShowAnswer();
}

void PlayHelp::ClearMarks() {
  for (auto& [o, emission] : impl_->marks)
    if (o)
      if (auto* r = o->GetComponent<eng::MeshRenderer>()) r->EditMaterial().emission = emission;
  impl_->marks.clear();
  for (eng::ObjRef& ring : impl_->rings)
    if (ring && !ring->isDestroyed()) {
      ring->SetActive(false);
      ring->scene()->Destroy(ring.get());
    }
  impl_->rings.clear();
}

void PlayHelp::Mark(int row, int col) {
  Impl& m = *impl_;
  std::vector<std::pair<int, int>> cells{{row, col}};
  std::vector<eng::GameObject*> pieces;
  if (m.mode == 2) {
    const LightRule* rules = LightRule::GetInstance();
    if (row < rules->maxrow && col < rules->maxcol) pieces.push_back(rules->maptr[row][col].get());
  } else {
    const SlidingCal* board = SlidingCal::GetInstance();
    if (!board->InBoard(row, col)) return;
    eng::GameObject* piece = board->mapgo[row][col].get();
    // A group lights up whole.
    if (piece && piece->GetComponent<CubeClick>() && piece->parent()) {
      for (int cell : board->GetCubeGroupList(piece->parent()))
        if (board->InBoard(cell / 100, cell % 100))
          pieces.push_back(board->mapgo[cell / 100][cell % 100].get());
    } else {
      pieces.push_back(piece);
    }
  }
  for (eng::GameObject* p : pieces) {
    auto* r = p ? p->GetComponent<eng::MeshRenderer>() : nullptr;
    if (!r) continue;
    m.marks.emplace_back(eng::ObjRef(p), r->material().emission);
    r->EditMaterial().emission = {0.85f, 0.70f, 0.15f, 1};
    // A gold ring on the floor around the piece, seen whatever its colour.
    eng::GameObject* ring = scene()->CreateObject("hintRing", p);
    ring->SetLocalPosition({0, -0.47f, 0});
    ring->SetLocalScale({1.3f, 0.06f, 1.3f});
    auto* look = ring->AddComponent<eng::MeshRenderer>();
    look->SetMesh("tile");
    look->EditMaterial().color = {1.0f, 0.82f, 0.20f, 1};
    look->EditMaterial().emission = {0.9f, 0.7f, 0.1f, 1};
    m.rings.emplace_back(ring);
  }
}

void PlayHelp::ShowAnswer() {
  Impl& m = *impl_;
  if (!m.answer) return;
  const Answer& a = *m.answer;
  winnable_ = a.verdict == Verdict::Line   ? std::optional<bool>(true)
              : a.verdict == Verdict::None ? std::optional<bool>(false)
                                           : std::nullopt;
  if (par_ == 0 && taps_.empty() && a.shortest > 0) {
    par_ = a.shortest;
    RefreshLabels();
  }
  // Only a proven dead end is told: a false notice is worse than none.
  Show(stuckTip, a.verdict == Verdict::None);
  if (m.hintWanted) {
    m.hintWanted = false;
    ClearMarks();
    if (a.verdict == Verdict::Line) {
      hint_ = std::make_pair(a.row, a.col);
      Mark(a.row, a.col);
      Show(hintTip, false);
    } else {
      hint_.reset();
      SetRow(hintTip, a.verdict == Verdict::None ? "hint.none" : "hint.unknown");
      Show(hintTip, true);
    }
  }
}

void PlayHelp::AtRestNow() {
  Impl& m = *impl_;
  if (!m.mirrorOk) return;
  if (!m.checkedAtRest) {
    m.checkedAtRest = true;
    // The model of the taps should show what the rules show; a difference is worth a line in the log.
    const Mirror& b = m.mirror;
    const bool light = m.mode == 2;
    const LightRule* rules = LightRule::GetInstance();
    const SlidingCal* board = SlidingCal::GetInstance();
    bool same = light ? rules->maxrow == b.rows() && rules->maxcol == b.cols()
                      : board->maxrow == b.rows() && board->maxcol == b.cols();
    for (int r = 0; same && r < b.rows(); ++r)
      for (int c = 0; same && c < b.cols(); ++c)
        same = (light ? rules->maptype[r][c] : board->maptype[r][c]) == b.code(r, c);
    if (!same)
      eng::Log::Write(
          "hints: the board is not what its taps should have made of it; the board in play is searched");
    std::optional<Mirror> live = LiveBoard(*scene(), m.mode);
    if (!live) {
      m.mirrorOk = false;
      m.StopSearch();
      return;
    }
    // The search starts from what the game holds, not from what the taps should have made.
    m.mirror = std::move(*live);
    m.restKey = m.mirror.Key();
  }
  const bool won = m.mirror.won();
  const bool lost = m.mirror.lost();
  if (won || lost) {
    winnable_ = won;
    return;
  }
  const std::string& key = m.restKey;
  if (m.answer && m.answerKey == key) return;
  if (m.searchKey == key) {
    // Under way: see whether it is done.
    bool ready = false;
#ifdef ARROWCUBES_HINT_THREAD
    if (m.worker.joinable()) {
      // Settle() waits for the worker; a frame only looks.
      ready = run == SearchRun::Inline || m.finished.load();
      if (ready) m.worker.join();
    } else
#endif
        if (run == SearchRun::Slices) {
      // The answer does not depend on how it is sliced.
      ready = m.search->AdvanceFor(kSlice);
    } else {
      ready = m.search->Run().verdict == m.search->answer().verdict;
    }
    if (!ready) {
      // A front end at rest would sleep and leave the answer unfinished, or finished and not shown.
      if (eng::Scene* s = scene()) s->KeepAwake();
      return;
    }
    Answer a = m.search->answer();
    m.searchBoard.RememberAnswers(*m.search);
    m.search.reset();
    m.searchKey.clear();
#ifdef ARROWCUBES_HINT_THREAD
    m.finished = false;
#endif
    m.answer = a;
    m.answerKey = key;
    ShowAnswer();
    return;
  }
  // What was told of another board goes with it: a notice stands only on the board proven lost.
  if (m.answer) {
    m.answer.reset();
    winnable_.reset();
    Show(stuckTip, false);
  }
  m.StopSearch();
  m.searchKey = key;
  m.searchBoard = m.mirror;
  m.search = m.searchBoard.NewSearch();
  if (run == SearchRun::Inline) m.search->Run();
#ifdef ARROWCUBES_HINT_THREAD
  if (run == SearchRun::Thread) {
    HintSearch* search = m.search.get();
    std::atomic<bool>* stop = &m.stop;
    std::atomic<bool>* finished = &m.finished;
    m.worker = std::thread([search, stop, finished] {
      while (!stop->load() && !search->Advance(500)) {
      }
      finished->store(true);
    });
  }
#endif
  // Looked at once (in slices, the first slice): a small board is answered in the frame it comes to rest.
  AtRestNow();
}

// What the piece does when it takes the tap.
void PlayHelp::PlayAgain(const KeptTap& t) {
  if (impl_->mode == 2) {
    LightRule::GetInstance()->Rule1Click(t.row, t.col);
    return;
  }
  SlidingCal* board = SlidingCal::GetInstance();
  eng::GameObject* piece = board->InBoard(t.row, t.col) ? board->mapgo[t.row][t.col].get() : nullptr;
  if (auto* cube = piece ? piece->GetComponent<CubeClick>() : nullptr) {
    if (CubeGrounp* grp = cube->group()) grp->istrigger = true;
    board->CubeDrop(t.row, t.col);
  } else if (auto* wall = piece ? piece->GetComponent<WallMove>() : nullptr) {
    board->isplayaction = true;
    board->WallDrop(wall->movetag, t.row, t.col);
  } else if (auto* bomb = piece ? piece->GetComponent<Bomb>() : nullptr) {
    bomb->Blast();
  } else {
    eng::Log::Write("undo: no piece at " + std::to_string(t.row) + "," + std::to_string(t.col) +
                    " to play the kept tap on");
  }
}

void PlayHelp::Replay() {
  Impl& m = *impl_;
  GameManage* g = controller();
  eng::Scene* s = scene();
  if (!g || !s) return;
  m.replaying = true;
  ClearMarks();
  const std::vector<KeptTap> keep = taps_;
  // Taps made at rest play the same at any frame time up to a cell a frame;
  // one made while pieces moved needs the very frames it was made in.
  bool exactFrames = false;
  for (const KeptTap& t : keep) exactFrames = exactFrames || !t.atRest;
  const float dt = exactFrames ? s->deltaTime() : std::max(s->deltaTime(), 0.1f);
  constexpr int kMostFrames = 200000;
  int frames = 0;
  auto step = [&] {
    s->Step(dt);
    ++frames;
  };
  g->cleanMap();
  g->initUI();
  m.buildsSeen = g->levelsBuilt;
  if (m.mode == 1) {
    step();  // the opening drop begins
    while ((!GameData::GetInstance()->gamestart || s->tweens().HasRunning()) && frames < kMostFrames) step();
  }
  for (const KeptTap& t : keep) {
    if (t.atRest) {
      while (!BoardAtRest(*s, g) && frames < kMostFrames) step();
    } else {
      for (int i = 1; i < t.frames; ++i) step();
    }
    // In the update phase of the next frame, as a press would (not a point on
    // screen: the view may have been zoomed or panned since).
    m.replayTap = t;
    step();
  }
  while (!BoardAtRest(*s, g) && frames < kMostFrames) step();
  m.lastTapFrame = s->frameCount();
  m.replaying = false;
  m.checkedAtRest = false;
  m.answer.reset();
  winnable_.reset();
  hint_.reset();
  hintAsked_ = false;
  Show(stuckTip, false);
  Show(hintTip, false);
  RefreshLabels();
}

void PlayHelp::ShowWin() {
  Impl& m = *impl_;
  const int stars = LevelStars::ForWin(m.mode, taps(), par_, m.hinted, m.undone);
  const LevelStars::Best best = LevelStars::RecordWin(m.mode, m.level, taps(), stars);
  lastStars_ = stars;
  winnable_ = true;
  RefreshLabels();
  SetText(resultStars, StarText(stars));
  SetRow(resultBest, "result.best", {std::to_string(best.taps), StarText(best.stars)});
  // The last level of a mode.
  if (!ChooseLevel::LevelFileExists(m.mode, m.level + 1) && m.level > 0) {
    const int last = m.level;
    SetRow(finishStars, "finish.stars", {std::to_string(LevelStars::Sum(m.mode, 1, last)), std::to_string(last * 3)});
    Show(finishPanel, true);
  }
}

void PlayHelp::Update(float) {
  Impl& m = *impl_;
  GameManage* g = controller();
  eng::Scene* s = scene();
  if (!g || !s) return;
  if (m.replaying) {
    if (m.replayTap) PlayAgain(*m.replayTap);
    m.replayTap.reset();
    return;
  }
  if (g->levelsBuilt != m.buildsSeen) {
    m.buildsSeen = g->levelsBuilt;
    NewAttempt();
  }
  const int wins = m.mode == 2 ? g->nextLevelShown : g->winCalls;
  if (wins > m.winsSeen) {
    m.winsSeen = wins;
    if (!m.wonShown) {
      m.wonShown = true;
      ShowWin();
    }
  }
  const GameData* gd = GameData::GetInstance();
  const bool atRest = gd->gamestart && BoardAtRest(*s, g);
  m.wasAtRest = atRest;
  if (!atRest) {
    m.checkedAtRest = false;
    return;
  }
  // The tapped piece takes the press after this component (it was made later):
  // the board only looks at rest until then.
  if (s->frameCount() == m.tapFrame) return;
  if (m.undoWanted) {
    m.undoWanted = false;
    if (!taps_.empty()) {
      taps_.pop_back();
      m.undone = true;
      // The mirror follows the kept taps.
      if (m.mirrorOk) {
        try {
          Mirror b = Mirror::FromText(m.mode, m.levelText, "level");
          for (const KeptTap& t : taps_) b.Tap(t.row, t.col);
          m.mirror = std::move(b);
        } catch (const eng::Error&) {
          m.mirrorOk = false;
        }
      }
      m.StopSearch();
      eng::Ref<PlayHelp> self(this);
      s->AtFrameEnd([self] {
        if (self) self->Replay();
      });
    }
    return;
  }
  if (!m.wonShown && (autoVerdict || m.hintWanted)) AtRestNow();
}

void PlayHelp::Settle() {
  Impl& m = *impl_;
  eng::Scene* s = scene();
  if (!s || m.replaying || m.wonShown || !GameData::GetInstance()->gamestart ||
      !BoardAtRest(*s, controller()))
    return;
  const SearchRun was = run;
  run = SearchRun::Inline;
  AtRestNow();
  run = was;
  // A level of one's own has no shipped line: its par is what the search of
  // its start finds (in play, the first verdict tells it).
  if (par_ == 0 && !m.levelText.empty()) {
    try {
      const Mirror start = Mirror::FromText(m.mode, m.levelText, "level");
      if (!start.won()) {
        std::unique_ptr<HintSearch> search = start.NewSearch();
        par_ = search->Run().shortest;
        start.RememberAnswers(*search);
      }
    } catch (const eng::Error&) {
    }
    RefreshLabels();
  }
}

}  // namespace setup
