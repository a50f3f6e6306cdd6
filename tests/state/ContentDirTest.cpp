/*
 * Checks the order in which the game looks for its data folder, using real folders in a temporary
 * directory. An installed or unpacked folder counts only if it holds the marker file, while the
 * environment's value and the source tree are taken as given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "state/Game.h"
#include "support/TempDir.h"

namespace cp {
namespace {

namespace fs = std::filesystem;

// A prefix laid out as `cmake --install` lays the game out, and a source tree beside it.
class ContentDirLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = dir_.path() / "prefix" / "bin";
    fs::create_directories(bin_);
    source_ = dir_.path() / "src" / "data";
    fs::create_directories(source_);
  }
  // Writes the marker file too, which is what makes the folder count as the game's data.
  fs::path dataAt(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / GameOptions::kDataMarker) << "{}";
    return folder;
  }
  fs::path exe() const { return bin_ / "coverpoint"; }

  test::TempDir dir_;
  fs::path bin_;
  fs::path source_;
};

TEST_F(ContentDirLookup, TheEnvironmentFirstThenBesideTheProgramThenTheSourceTree) {
  const fs::path installed = dataAt(dir_.path() / "prefix" / "share" / "coverpoint" / "data");
  // This folder is never created, so a set value wins without being checked.
  EXPECT_EQ(GameOptions::findContentDir("/elsewhere", exe(), source_), "/elsewhere");
  EXPECT_EQ(GameOptions::findContentDir("", exe(), source_), installed) << "empty counts as unset";
  EXPECT_EQ(GameOptions::findContentDir(nullptr, exe(), source_), installed);
  fs::remove_all(installed);
  // The source folder has no marker here, yet it is returned as the last resort.
  EXPECT_EQ(GameOptions::findContentDir(nullptr, exe(), source_), source_);
}

TEST_F(ContentDirLookup, AnUnpackedGameFindsTheDataFolderNextToIt) {
  const fs::path unpacked = dataAt(bin_ / "data");
  EXPECT_EQ(GameOptions::findContentDir(nullptr, exe(), source_), unpacked);
}

TEST_F(ContentDirLookup, AFolderWithoutTheGamesDataOrAnUnknownProgramFallsBackToTheSource) {
  // An unrelated share/coverpoint/data (say, left by an uninstall) holds no build settings.
  fs::create_directories(dir_.path() / "prefix" / "share" / "coverpoint" / "data" / "levels");
  EXPECT_EQ(GameOptions::findContentDir(nullptr, exe(), source_), source_);
  // With an empty program path there is no folder to search beside.
  EXPECT_EQ(GameOptions::findContentDir(nullptr, fs::path(), source_), source_);
}

}  // namespace
}  // namespace cp
