// The frame loop stays the same game frame for frame: whole levels tapped
// through the real input path, with the world position and rotation of every
// object of the board ("Map" and all below it) folded into one digest per
// frame, against digests recorded from the engine before its lists and flags
// were kept instead of searched. A
// change to the order of the phases, of the updates, or to which piece a tap
// reaches shows here as a different digest. The crowded board's was recorded
// again when the turns of the opening drop gave up their sines: a turning
// piece's rotation moved by at most 1.2e-7 in the drop (and the chevrons on a
// turning moving wall by a float's last bit), which tipped one rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "flow/GameData.h"
#include "support/PlayFixture.h"

namespace {

struct Digest {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  // 1/4096 of a unit: far finer than a frame's step of anything that moves,
  // coarse enough not to hang on the last bit of a sum.
  void Add(float f) { Add(static_cast<uint64_t>(std::llround(static_cast<double>(f) * 4096.0))); }
  void Add(const std::string& s) {
    for (char c : s) Add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
  }
};

void AddTree(Digest& d, const eng::GameObject& o) {
  d.Add(o.name);
  d.Add(static_cast<uint64_t>(o.activeInHierarchy()));
  const eng::Vec3 p = o.position();
  const eng::Quat q = o.rotation();
  for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) d.Add(f);
  d.Add(static_cast<uint64_t>(o.childCount()));
  for (size_t i = 0; i < o.childCount(); ++i) AddTree(d, *o.child(i));
}

uint64_t DigestOfFrame(eng::Scene& scene) {
  Digest d;
  d.Add(scene.frameCount());
  // The board alone: panels and menus around it may come and go.
  if (const eng::GameObject* map = scene.Find("Map")) AddTree(d, *map);
  return d.h;
}

struct Tap {
  int row, col;
  int frames;  // frames to run after the tap's frame; -1: until the board is at rest
};

struct Case {
  const char* name;
  const char* level;
  std::vector<Tap> taps;
  uint64_t expected;
  int cubesLeft;
  // Sounds played: cube deaths, blasts, blocked taps.
  int deaths, blasts, clicks;
};

class FrameDigest : public PlayFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    own_.reset();
    PlayFixture::TearDown();
  }

  // Folds the digest of every frame from the first one until the last tap came to rest.
  uint64_t Play(const Case& c) {
    setup::PlaySceneOptions opt;
    opt.levelText = c.level;
    opt.levelSource = "inline level";
    own_ = std::make_unique<setup::PlaySession>(opt);
    setup::PlaySession& s = *own_;
    Digest run;
    // The opening drop, as RunUntilPlayOpens runs it, frame by frame.
    s.Step();
    run.Add(DigestOfFrame(s.scene()));
    while (!GameData::GetInstance()->gamestart || s.scene().tweens().HasRunning()) {
      s.Step();
      run.Add(DigestOfFrame(s.scene()));
      if (s.scene().time() > 10) {
        ADD_FAILURE() << "play never opened";
        return run.h;
      }
    }
    EXPECT_TRUE(s.RunUntilPlayOpens());
    for (const Tap& t : c.taps) {
      s.QueueTapCell(t.row, t.col);
      s.Step();
      run.Add(DigestOfFrame(s.scene()));
      if (t.frames >= 0) {
        for (int i = 0; i < t.frames; ++i) {
          s.Step();
          run.Add(DigestOfFrame(s.scene()));
        }
        continue;
      }
      int guard = 0;
      while (!s.AtRest()) {
        s.Step();
        run.Add(DigestOfFrame(s.scene()));
        if (++guard > 3000) {
          ADD_FAILURE() << "the board never came to rest after the tap at (" << t.row << ", " << t.col << ")";
          return run.h;
        }
      }
    }
    run.Add(s.scene().frameCount());
    run.Add(static_cast<uint64_t>(board().cubenum));
    return run.h;
  }

  std::unique_ptr<setup::PlaySession> own_;
};

TEST_P(FrameDigest, SameTapsGiveTheSameFramesAsBefore) {
  const Case& c = GetParam();
  const uint64_t digest = Play(c);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(digest));
  EXPECT_EQ(digest, c.expected) << c.name << " now plays as " << hex;
  EXPECT_EQ(board().cubenum, c.cubesLeft) << c.name << ": the taps did not play out as recorded";
  const auto& audio = eng::AudioLog::Instance();
  EXPECT_EQ(audio.CountPlays("death"), c.deaths) << c.name;
  EXPECT_EQ(audio.CountPlays("bombdeath"), c.blasts) << c.name;
  EXPECT_EQ(audio.CountPlays("cubeclick"), c.clicks) << c.name;
  EXPECT_TRUE(own_->scene().errors().empty()) << own_->scene().errors().front();
}

const Case kCases[] = {
    {"SlidesKnocksAndASplit",
     "h\n"
     "h,3,2,4,2,4,0,0\n"
     "h,0,0,0,0,0,0,0\n"
     "h,3,0,0,5,0,2,0\n"
     "h,3,0,0,0,0,0,0\n"
     "h,0,1,1,0,0,3,3",
     {{0, 0, -1}, {2, 0, -1}, {0, 4, -1}, {4, 6, -1}, {4, 1, -1}, {0, 1, -1}, {2, 5, -1}, {4, 5, -1}},
     0x597f97d56c976aa9, 3, 9, 0, 1},
    {"TapsWhileMovingAndOnEmptyCells",
     "h\n"
     "h,3,0,0,0,1\n"
     "h,0,2,0,4,0\n"
     "h,1,0,0,0,3\n"
     "h,0,4,0,2,0",
     {{0, 0, 3}, {0, 4, 2}, {2, 2, 0}, {1, 1, 10}, {3, 3, -1}, {2, 0, 1}, {2, 4, -1}, {1, 3, -1}, {3, 1, -1}},
     0x59487861f55b10a0, 5, 3, 0, 1},
    {"MovingWallsCrushAndStop",
     "h\n"
     "h,0,2,0,0,0\n"
     "h,6:3,2,1,0,0\n"
     "h,0,2,0,0,6:1\n"
     "h,0,0,6:2,6:2,0\n"
     "h,0,0,0,0,4",
     {{1, 0, -1}, {2, 4, -1}, {3, 2, -1}, {4, 4, -1}, {0, 1, -1}, {1, 3, -1}},
     0x8f46c8eaf58210a9, 0, 5, 0, 0},
    {"BombsTappedTouchedAndChained",
     "h\n"
     "h,0,11,0,0,6:1\n"
     "h,0,0,0,0,2\n"
     "h,11,11,0,3,0\n"
     "h,0,11,0,0,0\n"
     "h,1,0,0,11,5",
     {{0, 4, -1}, {2, 0, -1}, {2, 3, -1}, {4, 3, -1}, {4, 0, -1}, {1, 4, -1}},
     0x859d9bb5d28c71b5, 0, 3, 5, 0},
    {"ACrowdedBoard",
     "h\n"
     "h,11,4,3,2,1,4,3,2,1,4,3\n"
     "h,4,4,4,4,4,3,3,3,3,3,2\n"
     "h,3,4,1,1,2,2,3,4,4,1,1\n"
     "h,2,4,1,3,4,1,3,6:3,2,3,4\n"
     "h,1,4,2,4,2,4,3,1,3,1,3\n"
     "h,4,3,6:4,11,4,3,2,1,4,3,2\n"
     "h,3,3,3,3,3,2,2,2,2,2,1\n"
     "h,2,3,4,4,5,1,2,3,3,4,4\n"
     "h,1,3,4,2,3,4,2,3,1,6:2,3\n"
     "h,4,3,1,3,1,3,2,4,2,4,2\n"
     "h,3,2,1,4,6:3,2,11,4,3,2,1",
     {{0, 0, -1}, {0, 1, -1}, {0, 10, -1}, {1, 10, -1}, {3, 7, -1}, {5, 2, -1}, {8, 9, -1}, {10, 4, -1},
      {10, 6, -1}, {6, 10, -1}, {2, 0, -1}, {4, 0, -1}, {9, 0, 4}, {9, 1, -1}},
     0xb60ab257d6e75c7d, 77, 36, 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Levels, FrameDigest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
