/*
 * Turns the catalogue's JSON text into checked rows and stops with a DataError at the first thing
 * that breaks a rule. Each parse function hands DataDocument::read a callback that walks the
 * fields, so range and shape errors are raised on the field itself. Rules that span two files
 * cannot be checked there: Catalogue::load applies them once the lists involved are parsed, first
 * unique names, then the figure each character asks for. loadCatalogue keeps the result with the
 * Game, so the menus and the mission work from the same rows.
 */
#include "menus/Catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "platform/data/DataDocument.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

// For checks made on finished rows, where no DataField is at hand to raise the error; the caller
// spells out the file and the path.
[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& what) {
  throw DataError(file, path, what);
}

// A name is shown on buttons and is a settings key: it must hold more than blanks.
std::string readName(const DataField& f) {
  std::string s = f.asString();
  // An empty string counts as blank too, since all_of is true for an empty range. The unsigned
  // char parameter matters: isspace is undefined for negative values, which bytes of non-ASCII
  // names can be.
  const bool blank =
      std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  if (blank) f.fail("must not be empty");
  // Returned as written, without trimming, so names that differ only in outer blanks are different
  // names.
  return s;
}

// The ceiling of one billion fits a 32-bit int, and so does the sum of two such values. Gun and
// character prices pass 0 as the minimum, which allows a free item; pack prices and rewards pass
// 1.
int readCount(const DataField& f, int min) { return f.asIntIn(min, 1'000'000'000); }

float readFraction(const DataField& f) { return f.asFloatIn(0.f, 1.f); }

// Metres: a spring's thickness up to a long barrel, and no barrel thicker than an arm.
constexpr float kMinPieceSize = 0.005f;
// Also bounds where a gun's piece may sit, from -1.5 to 1.5 on each axis.
constexpr float kMaxPieceSize = 1.5f;
constexpr float kMaxPieceDiameter = 0.3f;

// Callers pass a minimum of 1 or more, which is what lets requireFirstUnlocked use front() and
// at(0) without testing for an empty list.
DataField list(const DataField& top, const char* field, std::size_t minRows) {
  const DataField rows = top[field];
  if (rows.size() < minRows) {
    rows.fail("needs at least " + std::to_string(minRows) + " rows, has " +
              std::to_string(rows.size()));
  }
  return rows;
}

// Each row of `rows`, through `read`, in order.
template <class Read>
auto readRows(const DataField& rows, Read read) {
  // decltype does not run its operand, so naming row 0 here is fine even when the list is empty.
  std::vector<decltype(read(rows.at(0)))> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(read(rows.at(i)));
  return out;
}

// The row the game starts with on a fresh save has to be unlocked, or the player is stuck.
template <class Details>
void requireFirstUnlocked(const std::vector<Details>& out, const DataField& rows) {
  // The error is raised on row 0 of the source, not on the parsed copy, so it can name the field
  // in the file.
  if (!out.front().unlocked) rows.at(0)["unlocked"].fail("must be true");
}

// A gun's look: its pieces in the gun's own space, each one of the named parts, a box with a
// size or a cylinder with a diameter and a length. Sizes stay within what a hand holds, so a
// typo in a file cannot draw a gun across the street.
kit::GunModel readModel(const DataField& f) {
  using Model = kit::GunModel;
  if (f.size() == 0 || f.size() > Catalogue::kMaxGunPieces) {
    f.fail("needs 1 to " + std::to_string(Catalogue::kMaxGunPieces) + " pieces, has " +
           std::to_string(f.size()));
  }
  Model model;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const DataField p = f.at(i);
    Model::Piece piece;
    const DataField partField = p["part"];
    const std::string part = partField.asString();
    const auto* found = std::find(Model::kPartNames.begin(), Model::kPartNames.end(), part);
    // A miss lists the accepted names, built from kPartNames itself, so the message stays right
    // when a part is added.
    if (found == Model::kPartNames.end()) {
      std::string known;
      for (std::string_view n : Model::kPartNames)
        known += (known.empty() ? "" : ", ") + std::string(n);
      partField.fail("is not a gun part; one of " + known);
    }
    // The position in kPartNames becomes the enum value, so the names and Part must stay in the
    // same order.
    piece.part = static_cast<Model::Part>(found - Model::kPartNames.begin());
    // The piece joins the model only at the end of the loop body, so has() sees earlier pieces
    // alone and the first receiver passes.
    if (piece.part == Model::Part::receiver && model.has(Model::Part::receiver)) {
      partField.fail("a gun has one receiver; this is the second");
    }
    // "kind" may be left out and then means a box. The box branch below leaves piece.kind at its
    // default, so that default has to remain the box.
    std::string kind = "box";
    if (const auto k = p.find("kind")) kind = k->asString();
    if (kind == "box") {
      piece.size = p["size"].asVec3In(kMinPieceSize, kMaxPieceSize);
    } else if (kind == "cylinder") {
      piece.kind = Model::Kind::cylinder;
      const float diameter = p["diameter"].asFloatIn(kMinPieceSize, kMaxPieceDiameter);
      // A cylinder's size holds the diameter in x and y and the length in z: diameter 0.02 and
      // length 0.4 become {0.02, 0.02, 0.4}.
      piece.size = {diameter, diameter, p["length"].asFloatIn(kMinPieceSize, kMaxPieceSize)};
    } else {
      p["kind"].fail("must be \"box\" or \"cylinder\"");
    }
    piece.at = p["at"].asVec3In(-kMaxPieceSize, kMaxPieceSize);
    piece.pitch = p.floatOr("pitch", 0.f, -90.f, 90.f);
    piece.colour = glm::vec4(p["colour"].asVec3In(0.f, 1.f), 1.f);
    model.pieces.push_back(piece);
  }
  // Checked after the loop because the pieces may be listed in any order.
  if (!model.has(Model::Part::receiver)) f.fail("needs a receiver");
  if (!model.has(Model::Part::barrel)) f.fail("needs a barrel");
  return model;
}

// The colours a figure's parts name, by slot: the shared body names some, the gear the rest.
constexpr std::array<std::string_view, 8> kColourSlots{"skin",  "uniform", "trousers", "boots",
                                                       "soles", "gloves",  "gear",     "vest"};
// The parts of a person every figure has, and how many of each.
constexpr std::array<std::pair<std::string_view, std::size_t>, 8> kBodyParts{{{"head", 1},
                                                                              {"face", 1},
                                                                              {"neck", 1},
                                                                              {"torso", 1},
                                                                              {"hips", 1},
                                                                              {"thigh", 2},
                                                                              {"shin", 2},
                                                                              {"boot", 2}}};
// One of these has to be among a figure's pieces, whether it comes from the shared body or from
// the figure's own list.
constexpr std::array<std::string_view, 6> kHeadgear{"helmet", "cap", "hood",
                                                    "beret",  "hat", "hair"};
// Within arm's reach of a 1.8 m person standing at the origin.
constexpr float kMostFigureReach = 2.2f;
// The upper limit for each side of a single piece; kMostFigureReach limits its position instead.
constexpr float kMostFigurePiece = 1.2f;

using Colours = std::map<std::string, glm::vec4, std::less<>>;

// A piece of a figure, as written; its colour is kept as the slot's name until the figure's
// colours are known.
struct WrittenPiece {
  kit::FigureModel::Piece piece;
  std::string slot;
  // Set only when the colour was given as a slot name. It is kept so that an unknown name, noticed
  // later in colourOf, is reported on the piece that wrote it.
  std::optional<DataField> colourField;
};

// Reads one piece for both the shared body and a figure's own list. A part name is free text here,
// unlike a gun's; the counts in readFigure decide whether the necessary ones are present.
WrittenPiece readFigurePiece(const DataField& p) {
  using Model = kit::FigureModel;
  WrittenPiece out;
  Model::Piece& piece = out.piece;
  piece.part = readName(p["part"]);
  const DataField on = p["on"];
  const std::string bone = on.asString();
  const auto* found = std::find(Model::kBoneNames.begin(), Model::kBoneNames.end(), bone);
  if (found == Model::kBoneNames.end()) {
    std::string known;
    for (std::string_view n : Model::kBoneNames)
      known += (known.empty() ? "" : ", ") + std::string(n);
    on.fail("is not a bone; one of " + known);
  }
  // Bones and, below, kinds are also turned into enum values by position, so both name tables must
  // keep their enum's order.
  piece.bone = static_cast<Model::Bone>(found - Model::kBoneNames.begin());
  const DataField kindField = p["kind"];
  const std::string kind = kindField.asString();
  const auto* k = std::find(Model::kKindNames.begin(), Model::kKindNames.end(), kind);
  if (k == Model::kKindNames.end())
    kindField.fail("must be \"box\", \"sphere\", \"capsule\" or \"cylinder\"");
  piece.kind = static_cast<Model::Kind>(k - Model::kKindNames.begin());
  piece.size = p["size"].asVec3In(kMinPieceSize, kMostFigurePiece);
  piece.at = p["at"].asVec3In(-kMostFigureReach, kMostFigureReach);
  piece.pitch = p.floatOr("pitch", 0.f, -180.f, 180.f);
  const DataField colour = p["colour"];
  // A string names a slot and is left unresolved, because a body piece takes a different colour in
  // each figure. Anything else is read as three numbers from 0 to 1.
  if (colour.json().is_string()) {
    out.slot = colour.asString();
    out.colourField = colour;
  } else {
    piece.colour = glm::vec4(colour.asVec3In(0.f, 1.f), 1.f);
  }
  return out;
}

// Builds a figure by copying the shared body, adding the row's own pieces, colouring both from the
// row's slots and then counting parts over the whole.
kit::FigureModel readFigure(const DataField& f, const std::vector<WrittenPiece>& body) {
  kit::FigureModel figure;
  figure.name = readName(f["figure"]);
  const DataField colours = f["colours"];
  Colours slots;
  for (std::string_view slot : kColourSlots) {
    if (const auto c = colours.find(slot))
      slots.emplace(slot, glm::vec4(c->asVec3In(0.f, 1.f), 1.f));
  }
  // A piece's own colour wins; otherwise its slot is looked up. The two failures blame different
  // places: a name outside kColourSlots is the piece's mistake, while a known slot such as "vest"
  // that this figure does not define is reported on its "colours".
  const auto colourOf = [&](const WrittenPiece& w, const char* whose) {
    if (w.slot.empty()) return w.piece.colour;
    const auto it = slots.find(w.slot);
    if (it != slots.end()) return it->second;
    if (std::find(kColourSlots.begin(), kColourSlots.end(), w.slot) == kColourSlots.end()) {
      std::string known;
      for (std::string_view n : kColourSlots) known += (known.empty() ? "" : ", ") + std::string(n);
      w.colourField->fail("is not a colour of a figure; one of " + known);
    }
    colours.fail("has no \"" + w.slot + "\", which " + whose + "'s " + w.piece.part +
                 " is drawn in");
  };
  // Demanded even if no piece uses them, because sleeve and gloves are filled from them; the at()
  // calls below rely on this check.
  for (const char* needed : {"uniform", "gloves"}) {
    if (!slots.count(needed)) colours.fail(std::string("needs \"") + needed + "\" for the arms");
  }
  figure.sleeve = slots.at("uniform");
  figure.gloves = slots.at("gloves");
  for (const WrittenPiece& w : body) {
    // The copy in the figure is recoloured, not the body row, which the next figure needs with its
    // slot name intact.
    figure.pieces.push_back(w.piece);
    figure.pieces.back().colour = colourOf(w, "the body");
  }
  const DataField pieces = f["pieces"];
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const WrittenPiece w = readFigurePiece(pieces.at(i));
    figure.pieces.push_back(w.piece);
    figure.pieces.back().colour = colourOf(w, "this figure");
  }
  for (const auto& [part, count] : kBodyParts) {
    // The count must match exactly over body and own pieces together: if the body has two thighs
    // and the figure adds another, the count is 3 and the row is refused.
    if (figure.count(part) != count) {
      f.fail("needs " + std::to_string(count) + " \"" + std::string(part) +
             "\" with the body, has " + std::to_string(figure.count(part)));
    }
  }
  const bool covered = std::any_of(kHeadgear.begin(), kHeadgear.end(),
                                   [&](std::string_view g) { return figure.count(g) > 0; });
  if (!covered)
    f["pieces"].fail("needs something on the head: a helmet, cap, hood, beret, hat or hair");
  return figure;
}

// Indexes start at 0, so the third gun is "guns[2]", which is gun number 3 in the menus.
std::string rowPath(const char* listName, std::size_t i) {
  return std::string(listName) + "[" + std::to_string(i) + "]";
}

}  // namespace

bool Catalogue::isReservedKey(std::string_view key) { return keys::isReserved(key); }

std::vector<GunDetails> Catalogue::parseGuns(std::string_view text, const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& top) {
    const DataField rows = list(top, "guns", kMinGuns);
    std::vector<GunDetails> out = readRows(rows, [](const DataField& r) {
      GunDetails g;
      g.gunName = readName(r["gunName"]);
      g.unlocked = r["unlocked"].asBool();
      g.gunPrice = readCount(r["gunPrice"], 0);
      g.damageVar = readFraction(r["damageVar"]);
      g.fireRateVar = readFraction(r["fireRateVar"]);
      g.accuracyVar = readFraction(r["accuracyVar"]);
      g.stabilityVar = readFraction(r["stabilityVar"]);
      g.clipSizeVar = readFraction(r["clipSizeVar"]);
      // Optional: a gun without "model" keeps the member's default value.
      if (const auto model = r.find("model")) g.model = readModel(*model);
      return g;
    });
    // A fresh save holds 100 cash: the first gun has to be free or no mission can be entered.
    requireFirstUnlocked(out, rows);
    return out;
  });
}

std::vector<CharacterDetails> Catalogue::parseCharacters(std::string_view text,
                                                         const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& top) {
    const DataField rows = list(top, "characters", kMinCharacters);
    std::vector<CharacterDetails> out = readRows(rows, [](const DataField& r) {
      CharacterDetails c;
      c.characterName = readName(r["characterName"]);
      c.unlocked = r["unlocked"].asBool();
      c.characterPrice = readCount(r["characterPrice"], 0);
      c.hpVar = readFraction(r["hpVar"]);
      c.ultimateVar = readFraction(r["ultimateVar"]);
      c.speedVar = readFraction(r["speedVar"]);
      // Only read as a name here; whether such a figure exists is checked in load, once the
      // figures file has been parsed.
      if (const auto figure = r.find("figure")) c.figure = readName(*figure);
      return c;
    });
    // "SelectedPlayed" reads 0 on a fresh save: that character must be playable at once.
    requireFirstUnlocked(out, rows);
    return out;
  });
}

std::vector<kit::FigureModel> Catalogue::parseFigures(std::string_view text,
                                                      const std::string& origin) {
  return DataDocument::read(text, origin, [](const DataField& top) {
    const DataField bodyRows = top["body"];
    // The body has no minimum length of its own. A part missing from it shows up when readFigure
    // counts the parts of a figure, unless that figure supplies the part itself.
    const std::vector<WrittenPiece> body = readRows(bodyRows, readFigurePiece);
    const DataField rows = list(top, "figures", 1);
    std::vector<kit::FigureModel> out =
        readRows(rows, [&body](const DataField& r) { return readFigure(r, body); });
    // Each row is compared with the ones before it, so the later row gets the blame: if figures[3]
    // repeats the name in figures[1], the error sits on figures[3] and mentions figures[1].
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (out[j].name == out[i].name) {
          rows.at(i)["figure"].fail("'" + out[i].name + "' is already the name of figures[" +
                                    std::to_string(j) + "]");
        }
      }
    }
    // Role names are matched exactly, including case, so renaming a role's figure in the data
    // means changing kRoleFigures as well.
    for (std::string_view role : kRoleFigures) {
      const bool there = std::any_of(out.begin(), out.end(),
                                     [&](const kit::FigureModel& m) { return m.name == role; });
      if (!there) rows.fail("needs a figure \"" + std::string(role) + "\"");
    }
    return out;
  });
}

const kit::FigureModel& Catalogue::figure(std::string_view name) const {
  for (const kit::FigureModel& m : figures) {
    if (m.name == name) return m;
  }
  // Static so that the returned reference stays valid. It serves only a Catalogue whose figures
  // were not filled; parseFigures refuses an empty list.
  static const kit::FigureModel none;
  return figures.empty() ? none : figures.front();
}

void Catalogue::parsePacks(std::string_view text, const std::string& origin, Catalogue& into) {
  DataDocument::read(text, origin, [&into](const DataField& top) {
    // All three lists are fetched and measured before anything in `into` is cleared, so a list
    // that is too short leaves it as it was. An error in a later row can leave it partly filled;
    // load then drops its local Catalogue with the exception.
    const DataField cash = list(top, "cashPacks", 1);
    const DataField medic = list(top, "medicPacks", 1);
    const DataField grenade = list(top, "grenadePacks", 1);
    into.cashPacks.clear();
    into.medicPacks.clear();
    into.grenadePacks.clear();
    into.cashPacks = readRows(cash, [](const DataField& r) {
      CashDetails p;
      p.cashPackName = readName(r["cashPackName"]);
      p.cashPackPrice = readCount(r["cashPackPrice"], 1);
      p.cashPackReward = readCount(r["cashPackReward"], 1);
      return p;
    });
    into.medicPacks = readRows(medic, [](const DataField& r) {
      MedicxDetails p;
      p.medicxName = readName(r["medicxName"]);
      p.medicxPrice = readCount(r["medicxPrice"], 1);
      p.medicxReward = readCount(r["medicxReward"], 1);
      return p;
    });
    into.grenadePacks = readRows(grenade, [](const DataField& r) {
      GrenadeDetails p;
      p.grenadeName = readName(r["grenadeName"]);
      p.grenadePrice = readCount(r["grenadePrice"], 1);
      p.grenadeReward = readCount(r["grenadeReward"], 1);
      return p;
    });
  });
}

void Catalogue::checkNames(const Catalogue& catalogue, const std::string& gunsOrigin,
                           const std::string& charactersOrigin) {
  // One map covers guns and characters together, so a character may not share a gun's name either.
  std::map<std::string, std::string> seen;  // name -> where it was first used
  auto claim = [&](const std::string& name, const std::string& file, const std::string& path) {
    const std::string quoted = "'" + DataError::excerpt(name) + "'";
    if (isReservedKey(name)) {
      fail(file, path, quoted + " is a settings key the game already uses; choose another name");
    }
    // emplace leaves an existing entry alone, so on a clash it->second still tells where the name
    // was first used. If guns[0] and characters[2] share a name, the error is on characters[2] and
    // points back to guns[0].
    auto [it, fresh] = seen.emplace(name, file + ": " + path);
    if (!fresh) fail(file, path, quoted + " is already the name of " + it->second);
  };
  for (std::size_t i = 0; i < catalogue.guns.size(); ++i) {
    claim(catalogue.guns[i].gunName, gunsOrigin, rowPath("guns", i) + ".gunName");
  }
  for (std::size_t i = 0; i < catalogue.characters.size(); ++i) {
    claim(catalogue.characters[i].characterName, charactersOrigin,
          rowPath("characters", i) + ".characterName");
  }
}

Catalogue Catalogue::load(const std::filesystem::path& contentDir) {
  const auto gunsFile = contentDir / kGunsFile;
  const auto charactersFile = contentDir / kCharactersFile;
  const auto packsFile = contentDir / kPacksFile;
  Catalogue c;
  c.guns = parseGuns(DataDocument::readFile(gunsFile), gunsFile.string());
  c.characters = parseCharacters(DataDocument::readFile(charactersFile), charactersFile.string());
  parsePacks(DataDocument::readFile(packsFile), packsFile.string(), c);
  // Needs both lists complete, so it has to come after parseGuns and parseCharacters.
  checkNames(c, gunsFile.string(), charactersFile.string());
  const auto figuresFile = contentDir / kFiguresFile;
  c.figures = parseFigures(DataDocument::readFile(figuresFile), figuresFile.string());
  for (std::size_t i = 0; i < c.characters.size(); ++i) {
    const std::string& wanted = c.characters[i].figure;
    const bool there = std::any_of(c.figures.begin(), c.figures.end(),
                                   [&](const kit::FigureModel& m) { return m.name == wanted; });
    // An empty name is allowed: Catalogue::figure then falls back to the first figure. A name that
    // is given but unknown is an error here, since that same fallback would otherwise hide a typo
    // behind the wrong look.
    if (!wanted.empty() && !there) {
      fail(charactersFile.string(), rowPath("characters", i) + ".figure",
           "'" + DataError::excerpt(wanted) + "' is not a figure of " + figuresFile.string());
    }
  }
  return c;
}

namespace {
struct CatalogueCache {
  // Empty until a load has succeeded, which tells "not read yet" apart from any set of rows.
  std::optional<Catalogue> rows;
};
}  // namespace

const Catalogue& loadCatalogue(Game& game) {
  CatalogueCache& cache = game.service<CatalogueCache>();
  // The assignment happens only if load returns. When it throws, the cache stays empty and the
  // next call reads the files again.
  if (!cache.rows) cache.rows = Catalogue::load(game.options().contentDir);
  return *cache.rows;
}

}  // namespace cp
