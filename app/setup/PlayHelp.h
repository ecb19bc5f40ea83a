// What keeps a stuck player going on the play screen: the taps of this attempt
// (counted against par, taken back by undo), the hint of the next tap, the
// notice of a board that can no longer be won, and the stars of a win.
//
// Undo builds the level again and plays the kept taps through the frame loop
// without drawing, at the end of a frame: the board is then exactly what those
// taps made of it. Hints and the dead-end verdict come from a search of the
// board at rest, run off the frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class GameManage;

namespace setup {

class PlayHelp : public eng::ComponentT<PlayHelp> {
 public:
  PlayHelp();
  ~PlayHelp() override;

  // How searches run: on a worker thread (the window), a slice of each frame
  // (a browser without threads), or to the end at once (headless runs, which
  // must give the same frames every time).
  enum class SearchRun { Thread, Slices, Inline };
  static SearchRun DefaultRun();
  SearchRun run = DefaultRun();
  // Works out whether the board can still be won each time it comes to rest
  // (the dead-end notice); when off, only for a hint or Settle().
  bool autoVerdict = true;
  // Headless: the verdict on the board as it rests now, worked out before returning.
  void Settle();

  eng::ObjRef game;  // the object of the game controller
  eng::ObjRef undoBtn, hintBtn, tapsText, stuckTip, hintTip;
  eng::ObjRef lossUndoBtn;               // on the loss panel
  eng::ObjRef resultStars, resultBest;   // on the result panel
  eng::ObjRef finishPanel, finishStars;  // the end of a mode

  void Undo();
  void Hint();
  // Opens the other mode's chapter page from the finish panel.
  std::function<void(int mode)> openMode;

  int taps() const { return static_cast<int>(taps_.size()); }
  int par() const { return par_; }
  // Known only once a search of the board at rest finished: nullopt while unknown.
  std::optional<bool> winnable() const { return winnable_; }
  bool hintAsked() const { return hintAsked_; }
  // The cell marked after a hint; nullopt when no winning line was found.
  std::optional<std::pair<int, int>> hint() const { return hint_; }
  // Taps of a shortest winning line from the board as it rests, when the
  // search could afford to find one; 0 otherwise.
  int shortest() const;
  std::optional<int> lastStars() const { return lastStars_; }
  // An undo or a search is still to come: headless runs wait for it.
  bool busy() const;

  void Start() override;
  void Update(float dt) override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnDestroy() override;

  struct Impl;
  struct KeptTap {
    int row, col;
    bool atRest;
    int frames;  // after the tap before it (or play opening), for a tap made while pieces moved
  };

 private:
  std::shared_ptr<Impl> impl_;  // never shared: the component is not copied in play

  std::vector<KeptTap> taps_;
  int par_ = 0;
  std::optional<bool> winnable_;
  bool hintAsked_ = false;
  std::optional<std::pair<int, int>> hint_;
  std::optional<int> lastStars_;

  void NewAttempt();
  void Record(int row, int col);
  void Replay();
  void PlayAgain(const KeptTap& t);
  void AtRestNow();
  void ShowAnswer();
  void ClearMarks();
  void Mark(int row, int col);
  void ShowWin();
  void RefreshLabels();
  GameManage* controller() const;
};

}  // namespace setup
