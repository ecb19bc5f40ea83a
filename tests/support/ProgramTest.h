// Tests that run the game's program as a process, each in a scratch folder of
// its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testlevels {

struct Outcome {
  int code = -1;
  std::string out, err;
};

class ProgramTest : public ::testing::Test {
 protected:
  // The folder is `prefix`, the process id and the test's name, under the
  // system's temporary folder.
  explicit ProgramTest(const std::string& prefix)
      : dir(std::filesystem::temp_directory_path() /
            (prefix + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path Put(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // `arrowcubes COMMAND ARGS` with no input: its exit code (-1 when it did not
  // exit) and all it wrote.
  Outcome Run(const std::string& command, const std::string& args) {
    std::filesystem::path out = dir / "out.txt", err = dir / "err.txt";
    std::string cmd = std::string("'") + ARROWCUBES_EXE + "' " + command + " " + args + " >'" + out.string() +
                      "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }

  std::filesystem::path dir;
};

}  // namespace testlevels
