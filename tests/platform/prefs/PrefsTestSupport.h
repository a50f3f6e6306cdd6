/*
 * Lets the settings tests work on the save file from outside the store, as raw bytes or through
 * SQL, and search what was written to a Log.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/prefs/RowChecksum.h"

namespace cp::test {

inline std::string readFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A plain SQLite client, as a player's sqlite3 would be, that also knows the store's checksum
// function, so a test can write rows the store takes as undamaged.
inline void runSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Registered before the SQL runs, because the statements may call the checksum function.
  ASSERT_EQ(RowChecksum::registerOn(db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases SQLite's buffer. The result is checked only after the
  // connection is closed, since a failing ASSERT returns at once.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// All parts have to occur in one and the same line, in whatever order.
inline bool anyLineHas(const Log& log, const std::vector<std::string>& parts) {
  for (const std::string& line : log.lines()) {
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Counts lines, not occurrences: a line holding the part twice adds 1.
inline std::size_t linesWith(const Log& log, const std::string& part) {
  std::size_t n = 0;
  for (const std::string& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

inline std::string allLines(const Log& log) {
  std::string out;
  for (const std::string& line : log.lines()) out += "  " + line + "\n";
  return out;
}

}  // namespace cp::test
