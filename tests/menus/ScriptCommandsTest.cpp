/*
 * Runs the built program on short scripts, each ending in one bad menu command, and checks the
 * exit code and the error text. Working through a real process covers the script reader and its
 * reporting as well as the commands.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/ProgramRun.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// The menu commands of the script driver, run in the real program: a bad argument stops the
// script at its line with what is wrong.
TEST(MenuScriptCommands, BadArgumentsStopTheScriptAtTheirLine) {
  const std::filesystem::path program = test::coverpointProgram();
  ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing";
  struct Row {
    const char* line;
    const char* message;
  };
  const Row rows[] = {
      {"pointer 1.5 0.5", "X is a viewport position from 0 to 1, got '1.5'"},
      {"pointer 0.5 -0.1", "Y is a viewport position from 0 to 1, got '-0.1'"},
      {"pointer 0.5", "usage: pointer X Y"},
      {"touch-move left", "DX must be a number, got 'left'"},
      {"to-mission 31", "LEVEL must be from 1 to 30"},
      {"to-mission 2", "to-mission 2: level 2 is locked"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // A new folder for each row means a fresh save, which is what keeps level 2 locked for the
    // last row.
    test::TempDir dir;
    const auto script = dir.path() / "s.txt";
    std::ofstream(script) << "pointer 0.25 0.75\ntouch-move 12\n" << row.line << "\n";
    const int code = test::runProgram({program.string(), "--headless", "--data-dir",
                                       (dir.path() / "save").string(), "--script", script.string()},
                                      dir.path() / "out", dir.path() / "err");
    EXPECT_EQ(code, 1);
    const std::string err = test::readAll(dir.path() / "err");
    EXPECT_NE(err.find(script.string() + ":3: " + row.message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace cp
