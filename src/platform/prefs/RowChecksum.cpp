#include "platform/prefs/RowChecksum.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>

namespace cp {

namespace {

// 64-bit FNV-1a: a flipped bit anywhere changes it, and it needs no table.
class Fnv {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  void number(std::uint64_t v) {
    unsigned char le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(le, sizeof le);
  }
  // Storage class first, then the length of variable-sized values, so no two different
  // (key, type, value) triples can feed the same byte stream.
  void value(sqlite3_value* v) {
    const int kind = sqlite3_value_type(v);
    number(static_cast<std::uint64_t>(kind));
    switch (kind) {
      case SQLITE_INTEGER:
        number(static_cast<std::uint64_t>(sqlite3_value_int64(v)));
        break;
      case SQLITE_FLOAT:
        number(std::bit_cast<std::uint64_t>(sqlite3_value_double(v)));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const void* data = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v))
                                               : sqlite3_value_blob(v);
        const int size = sqlite3_value_bytes(v);
        number(static_cast<std::uint64_t>(size));
        if (data && size > 0) bytes(data, static_cast<std::size_t>(size));
        break;
      }
      default:
        break;  // NULL: the storage class alone
    }
  }
  std::int64_t result() const { return std::bit_cast<std::int64_t>(hash_); }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void checksum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Fnv fnv;
  for (int i = 0; i < argc; ++i) fnv.value(argv[i]);
  sqlite3_result_int64(ctx, fnv.result());
}

}  // namespace

int RowChecksum::registerOn(sqlite3* db) {
  return sqlite3_create_function_v2(db, kFunctionName, 3,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    &checksum, nullptr, nullptr, nullptr);
}

}  // namespace cp
