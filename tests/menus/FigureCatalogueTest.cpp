// What people look like, as catalogue/figures.json says: the shipped figures stand right and
// tell their roles apart by their outline, and a bad file is refused with the field named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "menus/Catalogue.h"
#include "menus/MenuTestSupport.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using M = kit::FigureModel;

// Picks out the pieces hung on a foot bone, the ones whose lower edge has to reach the ground.
bool onFoot(M::Bone b) { return b == M::Bone::footL || b == M::Bone::footR; }

// The gear that makes the outline: what a figure wears beyond the shared body.
std::set<std::string> outline(const M& m) {
  // A part name not listed here counts as gear, so a new body part has to be added or it turns up
  // in the outlines. Static, so the set is built once, on the first call.
  static const std::set<std::string> body{"head",  "face", "neck", "torso", "hips",
                                          "thigh", "shin", "boot", "sole"};
  // A set of part names: number, size, place and colour of the gear play no part. A figure with
  // one cap and a figure with two both give {cap}, and so count as alike.
  std::set<std::string> gear;
  for (const M::Piece& p : m.pieces) {
    if (!body.count(p.part)) gear.insert(p.part);
  }
  return gear;
}

// Reads the real content folder, so a bad edit to the shipped file fails here. Comparing the name
// that comes back makes sure the lookup found the figure asked for and not some other one.
TEST(FigureCatalogue, ShippedFiguresStandOnTheGroundWithTheirHeadsOnTheHeadZone) {
  const Catalogue c = Catalogue::load(test::menuContentDir());
  for (std::string_view role : Catalogue::kRoleFigures) {
    EXPECT_EQ(c.figure(role).name, role);
  }
  for (const CharacterDetails& ch : c.characters) {
    EXPECT_EQ(c.figure(ch.figure).name, ch.figure) << ch.characterName << " names a figure";
  }
  for (const M& m : c.figures) {
    SCOPED_TRACE(m.name);
    // Starts far above any figure, so a figure with no piece on a foot bone keeps 1e9 and fails
    // the check after the loop.
    float lowest = 1e9f;
    for (const M::Piece& p : m.pieces) {
      // A piece's position is its centre and its size the full extent, so its lower edge is centre
      // minus half the height. A boot at 0.065 that is 0.13 high ends at exactly 0.
      if (onFoot(p.bone)) lowest = std::min(lowest, p.at.y - p.size.y * 0.5f);
      EXPECT_GE(p.at.y - p.size.y * 0.5f, -1e-4f) << p.part << " below the ground";
      if (p.part == "head") {
        EXPECT_NEAR(p.at.y, 1.66f, 0.03f);
      }
    }
    // The check in the loop keeps pieces from sinking below 0; this one makes the feet reach it,
    // so a figure can't float either.
    EXPECT_NEAR(lowest, 0.f, 1e-4f);
    // With the arms' upper arm, forearm and hand a side, at least 15 parts.
    EXPECT_GE(m.pieces.size() + 6, 15u);
    EXPECT_GT(m.backDepth(), 0.1f);
  }
}

// Outlines are compared within the two groups but not across them: a shop character may wear the
// same gear as a rifleman.
TEST(FigureCatalogue, EachEnemyKindAndEachShopCharacterHasAnOutlineOfItsOwn) {
  const Catalogue c = Catalogue::load(test::menuContentDir());
  const auto distinct = [&](const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Stopping at j < i compares a pair once and no name with itself; the five names below make
      // ten comparisons.
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_NE(outline(c.figure(names[i])), outline(c.figure(names[j])))
            << names[i] << " and " << names[j] << " wear the same";
      }
    }
  };
  distinct({"rifleman", "sniper", "rusher", "ally", "civilian"});
  std::vector<std::string> shop;
  // The characters' figure names are taken as they come, so two characters sharing one figure have
  // equal outlines and fail.
  for (const CharacterDetails& ch : c.characters) shop.push_back(ch.figure);
  distinct(shop);
}

// Holds the "body" key and its array without the braces around them, so that figures() can set it
// into an object. Left and right limbs are two entries with the same part name on different bones.
// The colour names used here, skin, uniform and boots, have to be defined by the figures that wear
// this body.
constexpr const char* kBody = R"("body": [
  {"part": "head", "on": "head", "kind": "sphere", "size": [0.2, 0.24, 0.23], "at": [0, 1.66, 0], "colour": "skin"},
  {"part": "face", "on": "head", "kind": "sphere", "size": [0.05, 0.06, 0.05], "at": [0, 1.64, 0.11], "colour": "skin"},
  {"part": "neck", "on": "torso", "kind": "capsule", "size": [0.11, 0.17, 0.11], "at": [0, 1.5, 0], "colour": "skin"},
  {"part": "torso", "on": "torso", "kind": "capsule", "size": [0.4, 0.62, 0.24], "at": [0, 1.2, 0], "colour": "uniform"},
  {"part": "hips", "on": "hips", "kind": "sphere", "size": [0.36, 0.22, 0.24], "at": [0, 0.93, 0], "colour": "uniform"},
  {"part": "thigh", "on": "thighL", "kind": "capsule", "size": [0.17, 0.5, 0.17], "at": [-0.1, 0.7, 0], "colour": "uniform"},
  {"part": "thigh", "on": "thighR", "kind": "capsule", "size": [0.17, 0.5, 0.17], "at": [0.1, 0.7, 0], "colour": "uniform"},
  {"part": "shin", "on": "shinL", "kind": "capsule", "size": [0.13, 0.46, 0.13], "at": [-0.1, 0.3, 0], "colour": "uniform"},
  {"part": "shin", "on": "shinR", "kind": "capsule", "size": [0.13, 0.46, 0.13], "at": [0.1, 0.3, 0], "colour": "uniform"},
  {"part": "boot", "on": "footL", "kind": "sphere", "size": [0.12, 0.13, 0.28], "at": [-0.1, 0.065, 0], "colour": "boots"},
  {"part": "boot", "on": "footR", "kind": "sphere", "size": [0.12, 0.13, 0.28], "at": [0.1, 0.065, 0], "colour": "boots"}])";

// Writes one figure as JSON. The gear goes into the piece list as it is, so an empty string gives
// an empty list. The default colours cover what kBody names plus gloves; a test passes its own to
// leave one out.
std::string figure(const std::string& name, const std::string& gear,
                   const std::string& colours = R"("skin": [1, 0.8, 0.6], "uniform": [0, 0.5, 0],
                       "boots": [0.1, 0.1, 0.1], "gloves": [0.1, 0.1, 0.1])") {
  return R"({"figure": ")" + name + R"(", "colours": {)" + colours + R"(}, "pieces": [)" + gear +
         "]}";
}

// Coloured by numbers instead of a colour name, so it asks nothing of the figure's colours and
// still fits the rows that leave one out.
const std::string kHelmet =
    R"({"part": "helmet", "on": "head", "kind": "sphere", "size": [0.26, 0.19, 0.28], "at": [0, 1.73, 0], "colour": [0.3, 0.3, 0.3]})";

// A figures file with every role in helmets, `first` in front and `body` for the body.
std::string figures(const std::string& first, const std::string& body = kBody) {
  // The figure under test comes first, which is why the expected messages speak of figures[0]. The
  // roles follow from index 1 and keep the file complete, so that a missing role isn't what gets
  // refused.
  std::string text = "{" + body + R"(, "figures": [)" + first;
  for (std::string_view role : Catalogue::kRoleFigures) {
    text += ", " + figure(std::string(role), kHelmet);
  }
  return text + "]}";
}

// Each row starts from a file that would pass and breaks one thing, then looks for the message
// that names the broken field.
TEST(FigureCatalogue, BadFiguresAreRefusedWithTheFieldNamed) {
  // Cuts the right thigh's entry with its comma. The second literal serves for its length alone,
  // so it has to stay as long as the entry in kBody; otherwise the cut leaves broken JSON and the
  // row fails with another message.
  std::string noThigh = kBody;
  noThigh.replace(
      noThigh.find(R"({"part": "thigh", "on": "thighR")"),
      std::string(
          R"({"part": "thigh", "on": "thighR", "kind": "capsule", "size": [0.17, 0.5, 0.17], "at": [0.1, 0.7, 0], "colour": "uniform"},)")
          .size(),
      "");
  // The expected text is a part of the message, not the whole of it.
  struct Row {
    std::string text;
    std::string expected;
  };
  const std::string lastRole = std::string(Catalogue::kRoleFigures.back());
  // Starts with a figure that is no role, so the loop can put a comma before whatever it adds. The
  // last role is left out, taken from the list itself so that the row holds when roles change.
  std::string missingRole = "{" + std::string(kBody) + R"(, "figures": [)" + figure("p", kHelmet);
  for (std::string_view role : Catalogue::kRoleFigures) {
    if (role != lastRole) missingRole += ", " + figure(std::string(role), kHelmet);
  }
  missingRole += "]}";
  // "tartan" is no colour name at all, while "vest" is a known one that this figure doesn't
  // define, hence two different messages. The row with a second rifleman expects the clash at
  // figures[1], which relies on rifleman being the first role in the list.
  const Row rows[] = {
      {figures(figure(
           "p",
           R"({"part": "cap", "on": "elbow", "kind": "box", "size": [0.1, 0.1, 0.1], "at": [0, 1.7, 0], "colour": "skin"})")),
       "f: figures[0].pieces[0].on: is not a bone; one of hips, torso, head"},
      {figures(figure(
           "p",
           R"({"part": "cap", "on": "head", "kind": "cone", "size": [0.1, 0.1, 0.1], "at": [0, 1.7, 0], "colour": "skin"})")),
       "f: figures[0].pieces[0].kind: must be"},
      {figures(figure(
           "p",
           R"({"part": "cap", "on": "head", "kind": "box", "size": [0.1, 9, 0.1], "at": [0, 1.7, 0], "colour": "skin"})")),
       "f: figures[0].pieces[0].size"},
      {figures(figure(
           "p",
           R"({"part": "cap", "on": "head", "kind": "box", "size": [0.1, 0.1, 0.1], "at": [0, 1.7, 0], "colour": "tartan"})")),
       "f: figures[0].pieces[0].colour: is not a colour of a figure; one of skin"},
      {figures(figure(
           "p",
           R"({"part": "cap", "on": "head", "kind": "box", "size": [0.1, 0.1, 0.1], "at": [0, 1.7, 0], "colour": "vest"})")),
       "f: figures[0].colours: has no \"vest\", which this figure's cap is drawn in"},
      {figures(figure("p", kHelmet,
                      R"("skin": [1, 0.8, 0.6], "uniform": [0, 0.5, 0], "gloves": [0, 0, 0])")),
       "f: figures[0].colours: has no \"boots\", which the body's boot is drawn in"},
      {figures(figure("p", kHelmet,
                      R"("skin": [1, 0.8, 0.6], "boots": [0, 0.5, 0], "gloves": [0, 0, 0])")),
       "f: figures[0].colours: needs \"uniform\" for the arms"},
      {figures(figure("p", kHelmet), noThigh),
       "f: figures[0]: needs 2 \"thigh\" with the body, has 1"},
      {figures(figure("p", "")), "f: figures[0].pieces: needs something on the head"},
      {figures(figure("rifleman", kHelmet)),
       "f: figures[1].figure: 'rifleman' is already the name of figures[0]"},
      {missingRole, "f: figures: needs a figure \"" + lastRole + "\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    try {
      // The second argument is the name put before the message, hence the "f:" at the start of the
      // expected texts.
      Catalogue::parseFigures(row.text, "f");
      // Reached when nothing was thrown. An exception of another type isn't caught below and fails
      // the test as a whole, leaving the later rows untried.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
    }
  }
  // The same builders with nothing broken have to pass, which shows that the rows above fail for
  // their own fault and not for the text around it. The count is the roles plus "p".
  EXPECT_EQ(Catalogue::parseFigures(figures(figure("p", kHelmet)), "f").size(),
            Catalogue::kRoleFigures.size() + 1);
}

// Works on a copy in a temporary folder, so the shipped files stay as they are while one name in
// the copy is spoilt.
TEST(FigureCatalogue, ACharacterNamingNoFigureIsRefusedInItsFile) {
  test::TempDir dir;
  const auto from = test::menuContentDir() / "catalogue";
  std::filesystem::create_directories(dir.path() / "catalogue");
  for (const auto& file : std::filesystem::directory_iterator(from)) {
    std::filesystem::copy_file(file.path(), dir.path() / "catalogue" / file.path().filename());
  }
  const auto characters = dir.path() / Catalogue::kCharactersFile;
  std::string text;
  {
    // The inner block closes this stream before the same file is opened for writing.
    std::ifstream in(characters);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Finds the first figure name in the file, the one of the first character, so the message has to
  // say characters[0].
  const auto at = text.find("\"figure\": \"");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 11 characters long, so the insertion lands just after the opening
  // quote: "guard" would become "no-such-guard".
  text.insert(at + 11, "no-such-");
  // The temporary stream is flushed and closed at the end of this statement, before load reads the
  // file.
  std::ofstream(characters) << text;
  try {
    Catalogue::load(dir.path());
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    const std::string what = e.what();
    // The quote is left open because the character's real figure name follows; the rest of the
    // message is looked for separately.
    EXPECT_NE(what.find("characters.json: characters[0].figure: 'no-such-"), std::string::npos)
        << what;
    EXPECT_NE(what.find("is not a figure of"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace cp
