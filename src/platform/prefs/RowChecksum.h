#pragma once

#include <cstdint>

struct sqlite3;

namespace cp {

// The checksum each settings row carries, over its key, type and value exactly as SQLite holds
// them (the value's storage class included), so any change to one of the three shows. Registered
// on a connection as the SQL function settings_checksum(key, type, value): the store's writes
// and its upgrade of older files compute it in the statement itself.
class RowChecksum {
 public:
  static constexpr const char* kFunctionName = "settings_checksum";
  // SQLITE_OK, or SQLite's code when the function cannot be registered.
  static int registerOn(sqlite3* db);
};

}  // namespace cp
