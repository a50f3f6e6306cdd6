#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

struct Result {
  int code;
  std::string out;
};

// Runs the real program, as a player would, and collects stdout (stderr goes to stdout too
// when asked).
Result runCoverpoint(const std::string& env, bool withStderr, const std::string& args) {
  const std::string cmd = env + " " + std::string(COVERPOINT_BINARY) + " " + args +
                          (withStderr ? " 2>&1" : " 2>/dev/null");
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (pipe && fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
  const int status = pipe ? pclose(pipe) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Result runCoverpoint(const std::string& args, bool withStderr = false) {
  return runCoverpoint("", withStderr, args);
}

TEST(Cli, WrongArgumentsGiveOneLineAndExitCode2) {
  for (const char* args : {"--bogus", "--step 0", "--step abc", "--levels 3-1 --autoplay",
                           "--levels 2", "prefs fly"}) {
    const Result r = runCoverpoint(args, true);
    EXPECT_EQ(r.code, 2) << args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

TEST(Cli, HelpAndVersion) {
  EXPECT_EQ(runCoverpoint("--help").code, 0);
  const Result v = runCoverpoint("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.out.find("coverpoint"), std::string::npos);
}

TEST(Cli, PrefsSetGetListRoundTripThroughTheSaveFile) {
  cp::test::TempDir dir;
  const std::string d = "--data-dir " + dir.path().string() + " ";
  EXPECT_EQ(runCoverpoint(d + "prefs set CurrentCash 250").code, 0);
  EXPECT_EQ(runCoverpoint(d + "prefs set SenstivitySlider 0.5 --float").code, 0);
  EXPECT_EQ(runCoverpoint(d + "prefs set CurrentCash lots").code, 2);
  const Result get = runCoverpoint(d + "prefs get CurrentCash");
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "250\n");
  EXPECT_EQ(runCoverpoint(d + "prefs get Missing").code, 1);
  const Result list = runCoverpoint(d + "prefs list");
  ASSERT_EQ(list.code, 0);
  const auto j = nlohmann::json::parse(list.out);
  EXPECT_EQ(j["CurrentCash"], 250);
  EXPECT_EQ(j["SenstivitySlider"], 0.5);
}

TEST(Cli, ABadDataFileStopsTheRunNamingTheFile) {
  cp::test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::copy(COVERPOINT_SOURCE_DATA, data, std::filesystem::copy_options::recursive);
  std::ofstream(data / "catalogue" / "guns.json") << "{";
  const Result r = runCoverpoint("COVERPOINT_DATA=" + data.string(), true, "--headless --seconds 1 --data-dir " +
                                 (dir.path() / "save").string());
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("catalogue/guns.json"), std::string::npos) << r.out;
}

}  // namespace
