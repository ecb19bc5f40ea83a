// The picture sheet in docs/ is what the game draws now: drawn again here and
// compared pixel by pixel, within what a driver's rounding may change.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/platform/Image.h"
#include "engine/Assets.h"

namespace {

namespace fs = std::filesystem;
using arrowcubes::platform::Image;

// Runs the built game as a child process with --pieces-sheet and judges it by its exit code, its
// error text and the picture it leaves. The fixture gives each test a temporary folder of its own,
// which holds both the child's error text and any sheet it writes. Two of the tests take exit code
// 1 with a video or OpenGL ES message to mean a machine that cannot draw, and skip.
struct Outcome {
  int code;
  std::string err;
};

// The shell splits args at spaces and sends the errors to err.txt, so dir must exist before the
// call.
Outcome Sheet(const std::string& args, const fs::path& dir) {
  std::string cmd = std::string(ARROWCUBES_EXE) + " --pieces-sheet " + args + " 2> " + (dir / "err.txt").string();
  int status = std::system(cmd.c_str());
  return {WEXITSTATUS(status), eng::Assets::ReadTextFile(dir / "err.txt")};
}

class PieceSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/arrowcubes-sheet-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a failed removal does not fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(PieceSheet, TheSheetInTheDocsIsWhatTheGameDrawsNow) {
  Outcome r = Sheet((dir_ / "sheet.png").string(), dir_);
  if (r.code == 1 && (r.err.find("cannot start the video") != std::string::npos ||
                      r.err.find("OpenGL ES") != std::string::npos))
    GTEST_SKIP() << "no offscreen drawing here: " << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  std::string why;
  Image now = Image::ReadPng(dir_ / "sheet.png", &why);
  ASSERT_GT(now.width, 0) << why;
  const fs::path kept = fs::path(ARROWCUBES_WINDOW_TESTS_DIR) / ".." / ".." / "docs" / "pieces.png";
  Image docs = Image::ReadPng(kept, &why);
  ASSERT_GT(docs.width, 0) << kept << ": " << why;
  ASSERT_EQ(now.width, docs.width);
  ASSERT_EQ(now.height, docs.height);
  // Redraw it with `arrowcubes --pieces-sheet docs/pieces.png` when the look changes.
  double sum = 0;
  size_t far = 0, pixels = now.rgba.size() / 4;
  // Four bytes a pixel, and alpha is not compared. The equal sizes asserted above let one index
  // serve both pictures.
  for (size_t i = 0; i < now.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      int d = std::abs(now.rgba[i + c] - docs.rgba[i + c]);
      sum += d;
      worst = std::max(worst, d);
    }
    // A pixel counts once, by its worst channel. In a sheet of 10,000 pixels, 50 such pixels
    // already fail, though the mean might hide them.
    far += worst > 40;
  }
  EXPECT_LT(sum / (3.0 * static_cast<double>(pixels)), 1.5) << "the mean difference per channel";
  EXPECT_LT(static_cast<double>(far), 0.005 * static_cast<double>(pixels)) << "pixels far from the kept sheet";
}

TEST_F(PieceSheet, APlaceThatCannotBeWrittenIsToldAndLeavesNoFile) {
  const fs::path bad = dir_ / "no-such-folder" / "sheet.png";
  Outcome r = Sheet(bad.string(), dir_);
  if (r.code == 1 && (r.err.find("cannot start the video") != std::string::npos ||
                      r.err.find("OpenGL ES") != std::string::npos))
    GTEST_SKIP() << "no offscreen drawing here: " << r.err;
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(bad));
}

TEST_F(PieceSheet, ThePathIsAskedFor) {
  Outcome r = Sheet("", dir_);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--pieces-sheet needs a path"), std::string::npos) << r.err;
}

}  // namespace
