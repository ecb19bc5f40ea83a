// The report's plot: gnuplot runs without a shell, on files of a folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli/LevelReport.h"
#include "support/ProgramTest.h"

namespace fs = std::filesystem;

namespace {

// Draws a plot under an awkward file name while TMPDIR and the working directory point into the
// test folder. It then checks that no part of the name was executed, that the file behind the
// planted links kept its text, and that the temporary folder was cleared.
class Plot : public testlevels::ProgramTest {
 protected:
  Plot() : ProgramTest("arrowcubes-plottest-") {}
};

TEST_F(Plot, APathIsNeverRunAndNoFileOutsideItsOwnFolderIsWritten) {
  // What an attacker could plant at the names the report once used.
  const fs::path victim = Put("victim.txt", "precious\n");
  fs::create_directories(dir / "tmp" / "arrowcubes-levels");
  fs::create_symlink(victim, dir / "tmp" / "arrowcubes-levels" / "levels.dat");
  fs::create_symlink(victim, dir / "tmp" / "arrowcubes-levels" / "levels.gp");
  const char* oldTmp = std::getenv("TMPDIR");
  // Copied into a string, since the setenv below may invalidate the pointer that getenv returned.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  const fs::path cwd = fs::current_path();
  // The touch commands inside the file name use relative paths, so from here a marker file would
  // land in dir, where the checks look for it.
  fs::current_path(dir);

  std::vector<cli::ReportRow> rows(2);
  rows[0].level = 1;
  rows[1].mode = 2;
  rows[1].level = 1;
  const fs::path png = dir / "$(touch ran-by-a-shell)'\"; touch ran-by-gnuplot; \".png";
  std::string why;
  const bool drawn = cli::DrawPlot(rows, png.string(), why);

  fs::current_path(cwd);
  if (oldTmp)
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_FALSE(fs::exists(dir / "ran-by-a-shell"));
  EXPECT_FALSE(fs::exists(dir / "ran-by-gnuplot"));
  EXPECT_EQ(Slurp(victim), "precious\n");
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir / "tmp")) left += e.path().filename() != "arrowcubes-levels";
  EXPECT_EQ(left, 0) << "the run's own folder is removed";
  // The expected result depends on the machine: with gnuplot installed the picture must exist and
  // hold bytes, without it the reason must say so.
  if (std::system("command -v gnuplot >/dev/null 2>&1") == 0) {
    EXPECT_TRUE(drawn) << why;
    EXPECT_GT(fs::file_size(png), 0u) << "drawn under the very name given";
  } else {
    EXPECT_NE(why.find("gnuplot is not there"), std::string::npos) << why;
  }
}

}  // namespace
