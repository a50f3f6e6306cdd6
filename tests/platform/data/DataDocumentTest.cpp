/*
 * Checks how JSON text becomes typed values and how a fault in it is reported. Most tests go
 * through one path: DataDocument::read parses the text, hands the root field to a loader and
 * returns the loader's result, or throws a DataError that the errorOf helpers catch and return for
 * inspection. A field the loader never asked for is itself a fault, so what a loader touches
 * decides what is accepted. The later tests cover hostile sizes, the quoting of odd names, value
 * excerpts and the limit on file size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/data/DataDocument.h"
#include "support/TempDir.h"

namespace cp {
namespace {

// What a loader of `text` throws, read with `loader`; fails the test when nothing is thrown.
template <class Loader>
DataError errorOf(const std::string& text, Loader&& loader) {
  // The loader's result is dropped; only the exception matters here. The error is returned by
  // value so that it outlives the catch block.
  try {
    DataDocument::read(text, "f.json", loader);
  } catch (const DataError& e) {
    return e;
  }
  ADD_FAILURE() << "accepted: " << DataError::excerpt(text, 200);
  // ADD_FAILURE records the failure without leaving the function, so a blank error is returned and
  // the caller's own checks go on to run against it.
  return DataError("", "", "");
}

// For texts expected to fail before a loader matters: this one only looks at the raw root value.
DataError errorOf(const std::string& text) {
  return errorOf(text, [](const DataField& root) { return root.json().is_null(); });
}

// The initial values differ from the defaults readSample passes (rate 0 against 0.25, flag false
// against true), so a default seen in a test must have come through the reader and not from this
// struct.
struct Reading {
  double rate = 0.0;
  int count = 0;
  bool flag = false;
  std::string name;
};

// The fields are asked for in a fixed order: rate, count, flag, then name. A fault in one throws
// at once, so a text with several faulty values reports the first in this order, wherever they
// stand in the text.
Reading readSample(const DataField& root) {
  Reading r;
  const DataField a = root["a"];
  r.rate = a.doubleOr("rate", 0.25, 0.0, 1.0);
  // Both ends are included: 1 and 10 are accepted, 0 and 11 refused. There is no default, so a
  // missing count is an error, unlike rate and flag.
  r.count = a["count"].asIntIn(1, 10);
  r.flag = a.boolOr("flag", true);
  r.name = root["name"].asString();
  return r;
}

// The first text leaves out rate and flag and gets the defaults. The second gives both, with rate
// as the integer 1 and count at its upper end, and an empty name counts as a given string.
TEST(DataDocument, ReadsTypedFieldsAndDefaultsTheOptionalOnes) {
  const Reading r = DataDocument::read(R"({"a": {"count": 3}, "name": "x"})", "f.json", readSample);
  EXPECT_DOUBLE_EQ(r.rate, 0.25);
  EXPECT_EQ(r.count, 3);
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.name, "x");
  const Reading given = DataDocument::read(
      R"({"a": {"count": 10, "rate": 1, "flag": false}, "name": ""})", "f.json", readSample);
  EXPECT_DOUBLE_EQ(given.rate, 1.0);
  EXPECT_EQ(given.count, 10);
  EXPECT_FALSE(given.flag);
}

// A value taken whole (a saved state carried as it is) is never refused inside, while its
// neighbours still are.
TEST(DataDocument, AValueTakenWholeIsNotRefusedInside) {
  // The loader asks only for x; y and the z inside it stay unread, and whole() is what keeps them
  // from being refused as unknown fields.
  const auto takeState = [](const DataField& root) {
    return root["state"].whole().at("deep").at("x").get<int>();
  };
  EXPECT_EQ(DataDocument::read(R"({"state": {"deep": {"x": 4, "y": [1, {"z": 2}]}}})", "f.json",
                               takeState),
            4);
  // The loader itself succeeds on this text. The error comes from "stat", which it never asked
  // for.
  const DataError e = errorOf(R"({"state": {"deep": {"x": 4}}, "stat": 1})", takeState);
  EXPECT_EQ(e.path(), "stat");
  EXPECT_EQ(e.reason(), "is not a known field");
}

// Every fault names the file, the field path, where it is and why, whatever kind it is.
TEST(DataDocument, FaultsNameFilePathPlaceAndReason) {
  // Lines and columns count from 1. A bad value or an unknown field is placed at its value, a
  // missing field at the opening brace of the object that lacks it, and a repeated name at the
  // second key. In the first case the second line starts with a space, so the key "nmae" opens at
  // column 15 and its value 1 stands at column 23, the column expected.
  struct Case {
    const char* text;
    const char* path;
    int line;
    int column;
    const char* reason;
  };
  const Case cases[] = {
      {"{\"a\": {\"count\": 3},\n \"name\": \"x\", \"nmae\": 1}", "nmae", 2, 23,
       "is not a known field"},
      {"{\"a\": {\"count\": 3, \"rtae\": 0.5}, \"name\": \"x\"}", "a.rtae", 1, 28,
       "is not a known field"},
      {"{\"a\": {\"count\": 11}, \"name\": \"x\"}", "a.count", 1, 17,
       "must be between 1 and 10, got 11"},
      {"{\"a\": {\"count\": 0}, \"name\": \"x\"}", "a.count", 1, 17,
       "must be between 1 and 10, got 0"},
      {"{\"a\": {\"count\": 2.5}, \"name\": \"x\"}", "a.count", 1, 17,
       "must be a whole number, got 2.5"},
      {"{\"a\": {\"count\": 18446744073709551615}, \"name\": \"x\"}", "a.count", 1, 17,
       "must be between 1 and 10, got 18446744073709551615"},
      {"{\"a\": {\"count\": 1, \"rate\": -0.5}, \"name\": \"x\"}", "a.rate", 1, 28,
       "must be between 0 and 1, got -0.5"},
      {"{\"a\": {\"count\": 1},\n\n   \"name\": [1, 2]}", "name", 3, 12,
       "must be a string, got a list of 2 items"},
      {"{\"a\": [], \"name\": \"x\"}", "a", 1, 7, "must be an object, got a list of 0 items"},
      {"{\"a\": {\"flag\": true}, \"name\": \"x\"}", "a.count", 1, 7, "is missing"},
      {"{\"a\": {\"count\": 1, \"flag\": \"yes\"}, \"name\": \"x\"}", "a.flag", 1, 28,
       "must be true or false, got \"yes\""},
      {"{\"a\": {\"count\": 1}, \"name\": \"x\", \"name\": \"y\"}", "name", 1, 34,
       "\"name\" is given twice in this object"},
      {"{\"a\": {\"count\": 1e999}, \"name\": \"x\"}", "a.count", 1, 17,
       "number beyond the range of a double: 1e999"},
      {"{\"a\": {\"count\": -1e400}}", "a.count", 1, 17,
       "number beyond the range of a double: -1e400"},
  };
  // The parts of the error are compared one by one, then what() is compared whole, which fixes the
  // layout of the message as well as its contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DataError e = errorOf(c.text, readSample);
    EXPECT_EQ(e.file(), "f.json");
    EXPECT_EQ(e.path(), c.path);
    EXPECT_EQ(e.reason(), c.reason);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), c.column);
    EXPECT_EQ(std::string(e.what()), "f.json: " + std::string(c.path) + ": " + c.reason +
                                         " (line " + std::to_string(c.line) + ", column " +
                                         std::to_string(c.column) + ")");
  }
}

TEST(DataDocument, SyntaxErrorsSayWhereTheTextBreaks) {
  const DataError e = errorOf("{\n  \"a\": [1, 2,\n  \"b\": 3\n}");
  EXPECT_EQ(e.path(), "");
  EXPECT_EQ(e.line(), 3);
  EXPECT_EQ(e.column(), 6);
  EXPECT_EQ(e.reason().rfind("not valid JSON: syntax error", 0), 0u) << e.reason();
  EXPECT_EQ(errorOf("").reason().rfind("not valid JSON: ", 0), 0u);
  EXPECT_EQ(errorOf("{} {}").reason().rfind("not valid JSON: ", 0), 0u);
  EXPECT_EQ(errorOf("\"\xff\"").reason().rfind("not valid JSON: ", 0), 0u);
}

// A hostile file: deep nesting, an unterminated huge string, a huge key. Nothing overflows the
// stack and no message grows with the file.
TEST(DataDocument, HostileTextsGiveShortErrorsAndNeverCrash) {
  // The 65th bracket is the first beyond the limit of 64 levels, hence column 65. The text below
  // with exactly 64 levels must still be read.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const DataError nested = errorOf(deep);
  EXPECT_EQ(nested.reason(), "nested deeper than 64 levels");
  EXPECT_EQ(nested.column(), 65);
  EXPECT_LT(std::string(nested.what()).size(), 300u) << nested.what();

  const std::string atLimit = std::string(64, '[') + std::string(64, ']');
  EXPECT_NO_THROW(DataDocument::read(atLimit, "f.json", [](const DataField&) { return 0; }));

  const DataError unterminated = errorOf("{\"a\": \"" + std::string(1 << 20, 'x'));
  EXPECT_LT(std::string(unterminated.what()).size(), 400u);

  // A name of 65536 letters: path() returns it in full, while what() must stay under 300
  // characters.
  const std::string longKey(1 << 16, 'k');
  const DataError unknown = errorOf("{\"" + longKey + "\": 1}", [](const DataField&) { return 0; });
  EXPECT_EQ(unknown.reason(), "is not a known field");
  EXPECT_EQ(unknown.path(), longKey) << "the error keeps the whole path";
  EXPECT_LT(std::string(unknown.what()).size(), 300u) << "the message shows its end only";

  // Asking for a whole number where a string of 100000 letters stands makes the loader throw, so
  // the fields it left unread are not what gets reported. The reason quotes only the start of the
  // value.
  const DataError big =
      errorOf("{\"a\": {\"count\": 1}, \"name\": \"" + std::string(100000, 'n') + "\", \"x\": 1}",
              [](const DataField& root) { return root["name"].asIntIn(0, 1); });
  EXPECT_EQ(big.reason().rfind("must be a whole number, got \"nnnn", 0), 0u);
  EXPECT_LT(big.reason().size(), 100u);
}

// A field's name in a message is always there to read: an empty name, or one holding a newline
// and a NUL byte, is quoted and escaped, and the message goes on to the reason and the place.
TEST(DataDocument, AFieldNameThatIsNotAPlainWordIsQuotedAndEscaped) {
  struct Case {
    std::string text;
    std::string path;
  };
  const std::vector<Case> cases = {
      {R"({"": 1})", R"("")"},
      {R"({"a\n\u0000b": 1})", R"("a\n\u0000b")"},
      {R"({"two words": 1})", R"("two words")"},
      {R"({"dotted.name": 1})", R"("dotted.name")"},
      {R"({"say \"hi\"\\": 1})", R"("say \"hi\"\\")"},
      {R"({"9lives": 1})", R"("9lives")"},
      {R"({"plain_name2": 1})", "plain_name2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DataError e = errorOf(c.text, [](const DataField&) { return 0; });
    EXPECT_EQ(e.path(), c.path);
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("f.json: " + c.path + ": is not a known field (line 1, column ", 0), 0u)
        << what;
    EXPECT_EQ(what.find('\n'), std::string::npos);
    EXPECT_EQ(std::strlen(e.what()), what.size()) << "the message stops at a NUL byte";
  }
}

// A long string is cut after 40 characters with the dots inside the quotes; objects and lists are
// described instead of quoted, and a list counts only its own items, so [[[1]]] has one. The last
// check cuts three two-byte characters at 3 bytes, in the middle of the second, and keeps just the
// first.
TEST(DataDocument, AFieldQuotesAShortExcerptOfItsValue) {
  const std::string text = R"({"s": ")" + std::string(500, 'a') + R"(", "o": {"p": [[[1]]]}})";
  const DataDocument doc(text, "f.json");
  const DataField root = doc.root();
  EXPECT_EQ(root["s"].excerpt(), "\"" + std::string(40, 'a') + "...\"");
  EXPECT_EQ(root["o"].excerpt(), "an object");
  EXPECT_EQ(root["o"]["p"].excerpt(), "a list of 1 items");
  // A cut never splits a character.
  EXPECT_EQ(DataError::excerpt("\xc3\xa9\xc3\xa9\xc3\xa9", 3), "\xc3\xa9...");
}

TEST(DataDocument, FilesAreReadWithinTheirLimit) {
  test::TempDir dir;
  // Returns the message, or "read" when nothing was thrown, so a file wrongly accepted shows up as
  // a plain mismatch.
  const auto whatOf = [](const std::filesystem::path& file) {
    try {
      DataDocument::readFile(file);
    } catch (const DataError& e) {
      return std::string(e.what());
    }
    return std::string("read");
  };
  EXPECT_EQ(whatOf(dir.path() / "none.json"),
            (dir.path() / "none.json").string() + ": cannot be read");
  // A directory exists but is refused with the same message as a missing file.
  EXPECT_EQ(whatOf(dir.path()), dir.path().string() + ": cannot be read");
  const auto big = dir.path() / "big.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read back. The file is one byte over the limit.
  std::ofstream(big) << std::string(DataDocument::kMaxFileBytes + 1, ' ');
  EXPECT_EQ(whatOf(big), big.string() + ": is larger than 8 MiB");
  const auto fine = dir.path() / "fine.json";
  std::ofstream(fine) << "{}";
  EXPECT_EQ(DataDocument::readFile(fine), "{}");
}

}  // namespace
}  // namespace cp
