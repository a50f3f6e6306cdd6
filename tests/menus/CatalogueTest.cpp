/*
 * Checks that the shipped catalogue loads and fits together, and that bad catalogue text is
 * refused with a DataError giving the place and the reason. Shipped data comes in through
 * Catalogue::load, while bad data is built in memory and handed to the parse functions or to
 * checkNames. The helpers gunRow, guns and freeGun build text that is valid but for one fault, so
 * the message a test looks for points at that fault. They nest: a single row goes through guns,
 * which brings the list up to the length parseGuns demands. Two tests also study the shape of the
 * shipped gun models and how a posed figure holds them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menus/Catalogue.h"
#include "menus/MenuTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/kit/CharacterArms.h"
#include "platform/kit/KitFactory.h"

namespace cp {
namespace {

// The two ASSERTs end the test before the indexing below when a list is too short; the pack counts
// are exact because nothing here indexes the packs.
TEST(Catalogue, ShippedFilesLoad) {
  const Catalogue c = Catalogue::load(test::menuContentDir());
  ASSERT_GE(c.guns.size(), 7u);
  ASSERT_GE(c.characters.size(), 4u);
  EXPECT_EQ(c.cashPacks.size(), 3u);
  EXPECT_EQ(c.medicPacks.size(), 3u);
  EXPECT_EQ(c.grenadePacks.size(), 3u);
  EXPECT_TRUE(c.guns[0].unlocked);
  EXPECT_TRUE(c.characters[0].unlocked);
  // Buying is a choice: no gun or character but the first is free, and each costs more than the
  // one before it.
  for (std::size_t i = 1; i < c.guns.size(); ++i) {
    EXPECT_FALSE(c.guns[i].unlocked);
    // The parser refuses a gunPrice below 0, so a strict rise from the first gun also puts each
    // later price above 0. Two equal prices fail.
    EXPECT_GT(c.guns[i].gunPrice, c.guns[i - 1].gunPrice);
  }
  for (std::size_t i = 1; i < c.characters.size(); ++i) {
    EXPECT_GT(c.characters[i].characterPrice, c.characters[i - 1].characterPrice);
  }
}

// A locked gun at price 10 with its five ratings at 0.5. The extra text is raw JSON put in just
// before the closing brace, so it must bring its own leading comma, as in , "colour": "red".
std::string gunRow(const std::string& name, const std::string& extra = "") {
  return R"({"gunName": ")" + name +
         R"(", "unlocked": false, "gunPrice": 10, "damageVar": 0.5, "fireRateVar": 0.5,
             "accuracyVar": 0.5, "stabilityVar": 0.5, "clipSizeVar": 0.5)" +
         extra + "}";
}

// Seven valid rows with `first` in front (the first gun is free).
std::string guns(const std::string& first) {
  // The loop writes G2 to G7, six rows, so with the given first row the list has exactly seven,
  // the least parseGuns takes. With fewer, the row count could be reported in place of the fault
  // under test.
  std::string text = R"({"guns": [)" + first;
  for (int i = 2; i <= 7; ++i) text += ", " + gunRow("G" + std::to_string(i));
  return text + "]}";
}

// Swaps the value of one field in a valid, unlocked first gun. It finds the quoted field name,
// then the colon after it, then the next comma or brace, and replaces what lies between: gunPrice
// with -5 turns "gunPrice": 0, into "gunPrice": -5, and leaves the rest alone. The value is raw
// JSON, so a string must carry its own quotes. A field name the row does not have ends in
// std::out_of_range from the last substr.
std::string freeGun(const std::string& field, const std::string& value) {
  std::string row = R"({"gunName": "G1", "unlocked": true, "gunPrice": 0, "damageVar": 0.5,
      "fireRateVar": 0.5, "accuracyVar": 0.5, "stabilityVar": 0.5, "clipSizeVar": 0.5})";
  if (field.empty()) return row;
  const auto at = row.find("\"" + field + "\"");
  const auto colon = row.find(':', at);
  const auto end = row.find_first_of(",}", colon);
  return row.substr(0, colon + 1) + " " + value + row.substr(end);
}

// A guns file and what its error must say.
struct BadGuns {
  // The expected text is matched as a substring, so it may leave out the tail of a message, such
  // as the JSON library's own wording or an upper limit.
  std::string text;
  std::string expected;
};

// Taking the array by reference lets N be deduced, so rows can be added without keeping a count.
// ADD_FAILURE does not leave the loop, so one accepted text does not hide the rows after it. An
// exception other than DataError is not caught here and fails the whole test.
template <std::size_t N>
void expectRefused(const BadGuns (&rows)[N]) {
  for (const BadGuns& row : rows) {
    SCOPED_TRACE(row.expected);
    try {
      Catalogue::parseGuns(row.text, "data/catalogue/guns.json");
      ADD_FAILURE() << "accepted: " << row.text;
    } catch (const DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("data/catalogue/guns.json"), std::string::npos) << what;
      EXPECT_NE(what.find(row.expected), std::string::npos) << what;
    }
  }
}

// Each bad file names the file, the row and field, and what is wrong.
TEST(Catalogue, BadGunFilesSayWhereAndWhat) {
  // The rows go from the whole text down to single fields: broken JSON, the list missing or of the
  // wrong type, too few rows, then one bad field in row 0. The last row starts from gunRow, which
  // is locked, so its false is overwritten with true to leave the unknown field as the only fault.
  // The offset is found in a row without the extra text and still fits, because the extra comes
  // after it.
  const BadGuns rows[] = {
      {"{\"guns\": [\n  {\"gunName\": }\n]}", "guns.json: not valid JSON: "},
      {R"({"weapons": []})", "guns.json: guns: is missing"},
      {R"({"guns": {}})", "guns.json: guns: must be a list"},
      {R"({"guns": [)" + freeGun("", "") + "]}", "guns: needs at least 7 rows, has 1"},
      {guns(freeGun("gunPrice", "-5")), "guns[0].gunPrice: must be between 0"},
      {guns(freeGun("gunPrice", "12.5")), "guns[0].gunPrice: must be a whole number"},
      {guns(freeGun("damageVar", "1.5")), "guns[0].damageVar: must be between 0 and 1, got 1.5"},
      {guns(freeGun("clipSizeVar", "\"full\"")), "guns[0].clipSizeVar: must be a number"},
      {guns(freeGun("unlocked", "1")), "guns[0].unlocked: must be true or false"},
      {guns(freeGun("unlocked", "false")), "guns[0].unlocked: must be true"},
      {guns(freeGun("gunName", "\"  \"")), "guns[0].gunName: must not be empty"},
      {guns(R"({"gunName": "G1", "unlocked": true})"), "guns[0].gunPrice: is missing"},
      {guns(gunRow("G1", R"(, "colour": "red")").replace(gunRow("G1").find("false"), 5, "true")),
       "guns[0].colour: is not a known field"},
  };
  expectRefused(rows);
}

// Every shipped gun has a model a player tells from the others: its own length, parts or
// colours, with the muzzle's flash at the front of its barrel.
TEST(Catalogue, ShippedGunsEachHaveTheirOwnModel) {
  using Part = kit::GunModel::Part;
  const Catalogue c = Catalogue::load(test::menuContentDir());
  std::set<std::string> looks;
  for (const GunDetails& g : c.guns) {
    SCOPED_TRACE(g.gunName);
    // An empty model would make the checks below meaningless, so the test ends here for it.
    ASSERT_FALSE(g.model.empty());
    EXPECT_TRUE(g.model.has(Part::receiver));
    EXPECT_TRUE(g.model.has(Part::barrel));
    // The muzzle point may lie at most 0.001 behind the foremost point of the whole model, so no
    // other piece can stick out past the barrel by more than that.
    EXPECT_GE(g.model.muzzlePoint().z, g.model.boundsMax().z - 0.001f);
    // A signature of the model: part number, length along z and red value of each piece, in order.
    // Guns that differ only in width, height, position, green or blue get the same signature and
    // count as alike.
    std::string look;
    for (const auto& p : g.model.pieces) {
      look += std::to_string(static_cast<int>(p.part)) + ":" + std::to_string(p.size.z) + ":" +
              std::to_string(p.colour.r) + ",";
    }
    // insert gives false in second when the set already holds the signature, which means an
    // earlier gun looks the same.
    EXPECT_TRUE(looks.insert(look).second) << "looks like another gun";
  }
  // The classes: the heaviest rifle is the longest, scoped and on a bipod; the first is short.
  const kit::GunModel& sniper = c.guns.back().model;
  const kit::GunModel& carbine = c.guns.front().model;
  EXPECT_TRUE(sniper.has(Part::scope));
  EXPECT_TRUE(sniper.has(Part::bipod));
  EXPECT_FALSE(carbine.has(Part::scope));
  // With a first gun 0.5 long, the last one would have to be longer than 0.7.
  EXPECT_GT(sniper.boundsMax().z - sniper.boundsMin().z,
            1.4f * (carbine.boundsMax().z - carbine.boundsMin().z));
}

// Every shipped gun, plain or scoped, is held the rifleman's way by a figure of the game's build
// at the hold the game gives: the front hand well ahead of the trigger hand and under the gun,
// not inside any part, and both within reach of their shoulders (a long gun may stretch an arm
// a little, never out of shape).
TEST(Catalogue, ShippedGunsAreHeldWithinReach) {
  const Catalogue c = Catalogue::load(test::menuContentDir());
  // The length of an arm held out straight, upper arm plus forearm.
  constexpr float kReach = kit::CharacterArms::kUpperLength + kit::CharacterArms::kForeLength;
  for (const GunDetails& g : c.guns) {
    // Each gun is tried twice, as listed and with what scoped() returns, since a scope adds a part
    // the front hand could run into.
    for (const kit::GunModel& model : {g.model, g.model.scoped()}) {
      SCOPED_TRACE(g.gunName + (model.has(kit::GunModel::Part::scope) ? " scoped" : ""));
      const kit::GunModel::Hands hands = model.hands();
      EXPECT_GE(hands.support.z - hands.grip.z, 0.2f);
      for (const kit::GunModel::Piece& p : model.pieces) {
        // The test below works along the axes, so it cannot judge a tilted piece, and the foregrip
        // is left out because the hand is meant to close round it.
        if (p.pitch != 0.f || p.part == kit::GunModel::Part::foregrip) continue;  // round it
        // On each axis this is how far the hand lies outside the piece, negative when within it.
        // One positive axis is enough to be clear: a piece 0.4 long reaches 0.2 from its centre,
        // so a hand 0.25 away along z gives 0.05 and is outside.
        const glm::vec3 d = glm::abs(hands.support - p.at) - p.size * 0.5f;
        EXPECT_TRUE(d.x > 0.f || d.y > 0.f || d.z > 0.f)
            << "front hand inside the " << kit::GunModel::partName(p.part);
      }
      // A new engine for each model, so no figure or gun is left over from the one before.
      Engine engine;
      GameObject& figure = engine.createObject("Figure");
      kit::buildFigure(figure, kit::CharacterParams{});
      GameObject& gun = engine.createObject("Gun", &figure.transform());
      // The gun is a child of the figure, so this offset is relative to the figure. It is set
      // before handsOf is asked where the hands go.
      gun.transform().setLocalPosition(kit::GunParams{}.holdOffset);
      model.build(engine, gun.transform());
      kit::CharacterArms arms;
      kit::GunModel::Hands held;
      // The order matters: find gets the arms of this figure, handsOf fills held from the placed
      // gun, and only then can pose use both. The joints read below are those of the posed arms.
      ASSERT_TRUE(arms.find(figure.transform()));
      ASSERT_TRUE(kit::CharacterArms::handsOf(figure.transform(), gun.transform(), held));
      arms.pose(glm::mat4(1.f), 1.f, &held);
      for (int side : {0, 1}) {
        const kit::CharacterArms::Joints& j = arms.joints(side);
        // Ten per cent beyond the straight arm is the most stretch allowed. A hand further off
        // than that means the gun's hold or its hand points are out of reach.
        EXPECT_LT(glm::distance(j.shoulder, j.hand), kReach * 1.1f) << "side " << side;
      }
    }
  }
}

// A gun's model: each piece one of the known parts, a box with a size or a cylinder with a
// diameter and a length, within a hand's reach; one receiver and a barrel.
TEST(Catalogue, BadGunModelsSayWhereAndWhat) {
  // These two pieces are valid and together make the smallest complete model. The rows below leave
  // one out, repeat one or add a bad piece to them.
  const std::string receiver = R"({"part": "receiver", "size": [0.06, 0.1, 0.4], "at": [0, 0, 0],
                                   "colour": [0.2, 0.2, 0.2]})";
  const std::string barrel = R"({"part": "barrel", "kind": "cylinder", "diameter": 0.03,
                                 "length": 0.4, "at": [0, 0, 0.4], "colour": [0.1, 0.1, 0.1]})";
  // Puts the pieces into row 0 as its model and unlocks that row, since the first gun must be
  // unlocked. The first false in the row is the value of unlocked, because the name G1 comes
  // before it and holds none.
  const auto withModel = [](const std::string& pieces) {
    std::string row = gunRow("G1", R"(, "model": [)" + pieces + "]");
    row.replace(row.find("false"), 5, "true");
    return guns(row);
  };
  // Supplies a valid position and colour, so a row spells out only the fields it is about.
  const auto piece = [](const std::string& body) {
    return R"({"at": [0, 0, 0], "colour": [0.2, 0.2, 0.2], )" + body + "}";
  };
  // The index in each expected path counts pieces from 0: after a receiver and a barrel the bad
  // piece is model[2], after a receiver alone it is model[1]. Array fields carry an index as well,
  // so a size of [0.1, 0.1, 9] is blamed on size[2], the 9 being over 1.5.
  const BadGuns rows[] = {
      {withModel(""), "guns[0].model: needs 1 to 24 pieces, has 0"},
      {withModel(receiver), "guns[0].model: needs a barrel"},
      {withModel(barrel), "guns[0].model: needs a receiver"},
      {withModel(receiver + "," + barrel + "," + receiver),
       "guns[0].model[2].part: a gun has one receiver; this is the second"},
      {withModel(receiver + "," + barrel + "," +
                 piece(R"("part": "trigger", "size": [0.1, 0.1, 0.1])")),
       "guns[0].model[2].part: is not a gun part; one of receiver, barrel, stock"},
      {withModel(receiver + "," + piece(R"("part": "barrel", "kind": "tube", "size": [1, 1, 1])")),
       "guns[0].model[1].kind: must be \"box\" or \"cylinder\""},
      {withModel(receiver + "," +
                 piece(R"("part": "barrel", "kind": "cylinder", "size": [1, 1, 1])")),
       "guns[0].model[1].diameter: is missing"},
      {withModel(receiver + "," + piece(R"("part": "barrel", "kind": "cylinder", "diameter": 0.03,
                                          "length": 0.4, "size": [1, 1, 1])")),
       "guns[0].model[1].size: is not a known field"},
      {withModel(receiver + "," + piece(R"("part": "barrel", "kind": "cylinder", "diameter": 0.9,
                                          "length": 0.4)")),
       "guns[0].model[1].diameter: must be between 0.005 and 0.3"},
      {withModel(receiver + "," + barrel + "," +
                 piece(R"("part": "stock", "size": [0.1, 0.1, 9])")),
       "guns[0].model[2].size[2]: must be between 0.005 and 1.5"},
      {withModel(receiver + "," + barrel + "," + piece(R"("part": "grip", "size": [0.1, 0.1, 0.1],
                                                          "pitch": 120)")),
       "guns[0].model[2].pitch: must be between -90 and 90"},
  };
  expectRefused(rows);
  // The same pieces, well formed, read back as written; a gun without a model is a plain box.
  const auto good = Catalogue::parseGuns(withModel(receiver + "," + barrel), "guns.json");
  // Must hold before pieces[1] is read.
  ASSERT_EQ(good[0].model.pieces.size(), 2u);
  EXPECT_EQ(good[0].model.pieces[1].kind, kit::GunModel::Kind::cylinder);
  // A cylinder is stored as the box around it: the diameter 0.03 becomes both x and y, and the
  // length 0.4 becomes z.
  EXPECT_EQ(good[0].model.pieces[1].size, glm::vec3(0.03f, 0.03f, 0.4f));
  // The barrel's centre is at z 0.4 and half its length is 0.2, so its front end is at 0.6. The
  // receiver ends at 0.2 and does not count.
  EXPECT_NEAR(good[0].model.muzzlePoint().z, 0.6f, 1e-6f);
  // Row 1 is G2 from guns, which has no model field, so the field may be left out.
  EXPECT_TRUE(good[1].model.empty());
}

// A price no file should hold: the loader answers with a short message, never a crash.
TEST(Catalogue, HostilePricesGiveShortErrors) {
  struct Row {
    std::string price;
    std::string reason;
  };
  // The first three prices fail while the text is being read: nesting past the stated limit of 64,
  // and two numbers too big for a double, whose largest value is about 1.8e308. The 500 nines are
  // cut to 40 digits and three dots in the message. The last price is good JSON of the wrong type,
  // and its message gives the item count, not the contents.
  const Row rows[] = {
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64 levels"},
      {"1e999", "number beyond the range of a double: 1e999"},
      {std::string(500, '9'),
       "number beyond the range of a double: " + std::string(40, '9') + "..."},
      {"[1, 2, 3]", "must be a whole number, got a list of 3 items"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    try {
      Catalogue::parseGuns(guns(freeGun("gunPrice", row.price)), "guns.json");
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "guns.json");
      // rfind with start 0 can match only at the very beginning, so this is a prefix test. It lets
      // the path go on deeper than the price itself.
      EXPECT_EQ(e.path().rfind("guns[0].gunPrice", 0), 0u) << e.path();
      EXPECT_EQ(e.reason(), row.reason);
      // The first text has 200000 brackets, so a message that quoted its input whole would break
      // this limit.
      EXPECT_LT(std::string(e.what()).size(), 300u) << e.what();
    }
  }
}

// Names serve as settings keys, which is how ownership is stored, so a name shared by a gun and a
// character, or equal to a key the game uses itself, would mix up two saved values.
TEST(Catalogue, NamesAreUniqueSettingsKeys) {
  Catalogue c = Catalogue::load(test::menuContentDir());
  struct Row {
    std::string gun0;
    std::string character1;
    std::string expected;
  };
  const Row rows[] = {
      {"Mara Quinn", "", "guns.json: guns[0].gunName"},  // the character list's name first in line
      {"", "Talon AR",
       "characters.json: characters[1].characterName: 'Talon AR' is already the "
       "name of "},
      {"CurrentCash", "", "'CurrentCash' is a settings key the game already uses"},
      {"Stars12", "", "'Stars12' is a settings key"},
      {"", "SelectedPlayed", "'SelectedPlayed' is a settings key"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // A fresh copy for each row keeps the renames apart and leaves c as loaded for the last check.
    Catalogue bad = c;
    if (!row.gun0.empty()) bad.guns[0].gunName = row.gun0;
    if (!row.character1.empty()) bad.characters[1].characterName = row.character1;
    try {
      Catalogue::checkNames(bad, "guns.json", "characters.json");
      if (row.gun0 == "Mara Quinn") {
        ADD_FAILURE() << "a gun named like a character shares its ownership key";
      } else {
        ADD_FAILURE() << "accepted";
      }
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
    }
  }
  // Stars12 is refused above while Stars and Starship pass here, so the prefix alone does not
  // reserve a name: a level number has to follow it.
  EXPECT_FALSE(Catalogue::isReservedKey("Stars"));
  EXPECT_FALSE(Catalogue::isReservedKey("Starship"));
  EXPECT_NO_THROW(Catalogue::checkNames(c, "guns.json", "characters.json"));
}

TEST(Catalogue, BadPackAndCharacterRowsSayWhereAndWhat) {
  const std::string goodCash = R"({"cashPackName": "A", "cashPackPrice": 1, "cashPackReward": 1})";
  const std::string goodMedic = R"({"medicxName": "M", "medicxPrice": 1, "medicxReward": 1})";
  const std::string goodGrenade = R"({"grenadeName": "N", "grenadePrice": 1, "grenadeReward": 1})";
  // Joins three row texts into one packs file. An empty text gives an empty list, which the first
  // bad row relies on.
  auto packs = [&](const std::string& cash, const std::string& medic, const std::string& grenade) {
    return R"({"cashPacks": [)" + cash + R"(], "medicPacks": [)" + medic +
           R"(], "grenadePacks": [)" + grenade + "]}";
  };
  Catalogue into;
  EXPECT_NO_THROW(Catalogue::parsePacks(packs(goodCash, goodMedic, goodGrenade), "p", into));
  EXPECT_EQ(into.grenadePacks.at(0).grenadeName, "N");
  struct Row {
    std::string text;
    std::string expected;
  };
  // Each row spoils one of the three lists and keeps the other two valid. A pack must cost at
  // least 1, so the price 0 that a gun may have is refused here.
  const Row rows[] = {
      {packs("", goodMedic, goodGrenade), "p: cashPacks: needs at least 1 rows, has 0"},
      {packs(goodCash, R"({"medicxName": "M", "medicxPrice": 0, "medicxReward": 1})", goodGrenade),
       "p: medicPacks[0].medicxPrice: must be between 1"},
      {packs(goodCash, goodMedic, R"({"grenadeName": "N", "grenadePrice": 5})"),
       "p: grenadePacks[0].grenadeReward: is missing"},
  };
  for (const Row& row : rows) {
    try {
      Catalogue::parsePacks(row.text, "p", into);
      ADD_FAILURE() << "accepted: " << row.text;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
    }
  }
  try {
    // Both rows are complete and differ only in name, so what is wrong is that the first character
    // is locked.
    Catalogue::parseCharacters(
        R"({"characters": [{"characterName": "A", "unlocked": false, "characterPrice": 5,
            "hpVar": 0.5, "ultimateVar": 0.5, "speedVar": 0.5},
           {"characterName": "B", "unlocked": false, "characterPrice": 5,
            "hpVar": 0.5, "ultimateVar": 0.5, "speedVar": 0.5}]})",
        "c");
    ADD_FAILURE() << "a locked first character was accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("c: characters[0].unlocked: must be true"),
              std::string::npos)
        << e.what();
  }
}

TEST(Catalogue, MissingFileIsNamed) {
  // The folder holds no catalogue files at all, and the error is expected to name guns.json among
  // the missing ones.
  test::TempDir empty;
  try {
    Catalogue::load(empty.path());
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("guns.json: cannot be read"), std::string::npos);
  }
}

}  // namespace
}  // namespace cp
