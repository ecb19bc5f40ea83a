// The moving picture of a first-play card: a few cells of a board drawn with
// the interface's own rounded rectangles, played over and over from a short
// script of where each piece is when.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class CardPicture : public eng::ComponentT<CardPicture> {
 public:
  static constexpr float kCell = 84;     // canvas units a cell
  static constexpr float kPeriod = 3.2f;  // seconds a round

  void Play(const std::string& card);
  void Update(float dt) override;
  const std::string& card() const { return card_; }

  // A piece's place, size (0: not there) and colour from a time on.
  struct Key {
    float t, x, y, size;
    int color;
  };
  struct Sprite {
    std::vector<Key> keys;
  };
  // Seven cells across and three down; the script of a card (empty if unknown).
  static std::vector<Sprite> Script(const std::string& card);

 private:
  void Pose();

  std::string card_;
  std::vector<Sprite> sprites_;
  std::vector<eng::ObjRef> images_;
  float t_ = 0;
};
