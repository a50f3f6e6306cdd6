#include "menus/Catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw CatalogueError(where + ": " + what);
}

// Line and column of a byte offset, for parse errors a person can find.
std::string position(std::string_view text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

json parseJson(std::string_view text, const std::string& origin) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    fail(origin, "not valid JSON at " + position(text, e.byte) + ": " + e.what());
  }
}

std::string typeName(const json& value) { return value.type_name(); }

// Reads the fields of one row, naming "origin: list[i].field" in every complaint.
class RowReader {
 public:
  RowReader(const json& row, std::string where) : row_(row), where_(std::move(where)) {
    if (!row_.is_object()) fail(where_, "must be an object, got " + typeName(row_));
  }

  std::string name(const char* field) {
    const json& v = at(field);
    if (!v.is_string()) fail(path(field), "must be a string, got " + typeName(v));
    std::string s = v.get<std::string>();
    const bool blank =
        std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) fail(path(field), "must not be empty");
    return s;
  }
  bool flag(const char* field) {
    const json& v = at(field);
    if (!v.is_boolean()) fail(path(field), "must be true or false, got " + typeName(v));
    return v.get<bool>();
  }
  int count(const char* field, int min) {
    const json& v = at(field);
    if (!v.is_number_integer()) fail(path(field), "must be a whole number, got " + v.dump());
    const auto n = v.get<long long>();
    if (n < min || n > 1'000'000'000) {
      fail(path(field),
           "must be from " + std::to_string(min) + " to 1000000000, got " + std::to_string(n));
    }
    return static_cast<int>(n);
  }
  float fraction(const char* field) {
    const json& v = at(field);
    if (!v.is_number()) fail(path(field), "must be a number from 0 to 1, got " + v.dump());
    const double d = v.get<double>();
    if (!(d >= 0.0 && d <= 1.0)) fail(path(field), "must be from 0 to 1, got " + v.dump());
    return static_cast<float>(d);
  }
  void done(std::initializer_list<const char*> known) {
    for (const auto& item : row_.items()) {
      const bool ok =
          std::any_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; });
      if (!ok) fail(path(item.key().c_str()), "is not a field of this row");
    }
  }

 private:
  std::string path(const char* field) const { return where_ + "." + field; }
  const json& at(const char* field) const {
    auto it = row_.find(field);
    if (it == row_.end()) fail(path(field), "is missing");
    return *it;
  }
  const json& row_;
  std::string where_;
};

const json& list(const json& doc, const char* field, const std::string& origin,
                 std::size_t minRows) {
  if (!doc.is_object()) fail(origin, "must hold a JSON object, got " + typeName(doc));
  auto it = doc.find(field);
  if (it == doc.end()) fail(origin + ": " + field, "is missing");
  if (!it->is_array()) fail(origin + ": " + field, "must be a list, got " + typeName(*it));
  if (it->size() < minRows) {
    fail(origin + ": " + field,
         "needs at least " + std::to_string(minRows) + " rows, has " + std::to_string(it->size()));
  }
  return *it;
}

std::string rowPath(const std::string& origin, const char* listName, std::size_t i) {
  return origin + ": " + listName + "[" + std::to_string(i) + "]";
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CatalogueError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool Catalogue::isReservedKey(std::string_view key) { return keys::isReserved(key); }

std::vector<GunDetails> Catalogue::parseGuns(std::string_view text, const std::string& origin) {
  const json doc = parseJson(text, origin);
  const json& rows = list(doc, "guns", origin, kMinGuns);
  std::vector<GunDetails> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RowReader r(rows[i], rowPath(origin, "guns", i));
    GunDetails g;
    g.gunName = r.name("gunName");
    g.unlocked = r.flag("unlocked");
    g.gunPrice = r.count("gunPrice", 0);
    g.damageVar = r.fraction("damageVar");
    g.fireRateVar = r.fraction("fireRateVar");
    g.accuracyVar = r.fraction("accuracyVar");
    g.stabilityVar = r.fraction("stabilityVar");
    g.clipSizeVar = r.fraction("clipSizeVar");
    r.done({"gunName", "unlocked", "gunPrice", "damageVar", "fireRateVar", "accuracyVar",
            "stabilityVar", "clipSizeVar"});
    out.push_back(std::move(g));
  }
  // A fresh save holds 100 cash: the first gun has to be free or no mission can be entered.
  if (!out.front().unlocked) fail(rowPath(origin, "guns", 0) + ".unlocked", "must be true");
  return out;
}

std::vector<CharacterDetails> Catalogue::parseCharacters(std::string_view text,
                                                         const std::string& origin) {
  const json doc = parseJson(text, origin);
  const json& rows = list(doc, "characters", origin, kMinCharacters);
  std::vector<CharacterDetails> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RowReader r(rows[i], rowPath(origin, "characters", i));
    CharacterDetails c;
    c.characterName = r.name("characterName");
    c.unlocked = r.flag("unlocked");
    c.characterPrice = r.count("characterPrice", 0);
    c.hpVar = r.fraction("hpVar");
    c.ultimateVar = r.fraction("ultimateVar");
    c.speedVar = r.fraction("speedVar");
    r.done({"characterName", "unlocked", "characterPrice", "hpVar", "ultimateVar", "speedVar"});
    out.push_back(std::move(c));
  }
  // "SelectedPlayed" reads 0 on a fresh save: that character must be playable at once.
  if (!out.front().unlocked) {
    fail(rowPath(origin, "characters", 0) + ".unlocked", "must be true");
  }
  return out;
}

void Catalogue::parsePacks(std::string_view text, const std::string& origin, Catalogue& into) {
  const json doc = parseJson(text, origin);
  const json& cash = list(doc, "cashPacks", origin, 1);
  const json& medic = list(doc, "medicPacks", origin, 1);
  const json& grenade = list(doc, "grenadePacks", origin, 1);
  into.cashPacks.clear();
  into.medicPacks.clear();
  into.grenadePacks.clear();
  for (std::size_t i = 0; i < cash.size(); ++i) {
    RowReader r(cash[i], rowPath(origin, "cashPacks", i));
    CashDetails p;
    p.cashPackName = r.name("cashPackName");
    p.cashPackPrice = r.count("cashPackPrice", 1);
    p.cashPackReward = r.count("cashPackReward", 1);
    r.done({"cashPackName", "cashPackPrice", "cashPackReward"});
    into.cashPacks.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < medic.size(); ++i) {
    RowReader r(medic[i], rowPath(origin, "medicPacks", i));
    MedicxDetails p;
    p.medicxName = r.name("medicxName");
    p.medicxPrice = r.count("medicxPrice", 1);
    p.medicxReward = r.count("medicxReward", 1);
    r.done({"medicxName", "medicxPrice", "medicxReward"});
    into.medicPacks.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < grenade.size(); ++i) {
    RowReader r(grenade[i], rowPath(origin, "grenadePacks", i));
    GrenadeDetails p;
    p.grenadeName = r.name("grenadeName");
    p.grenadePrice = r.count("grenadePrice", 1);
    p.grenadeReward = r.count("grenadeReward", 1);
    r.done({"grenadeName", "grenadePrice", "grenadeReward"});
    into.grenadePacks.push_back(std::move(p));
  }
}

void Catalogue::checkNames(const Catalogue& catalogue, const std::string& gunsOrigin,
                           const std::string& charactersOrigin) {
  std::map<std::string, std::string> seen;  // name -> where it was first used
  auto claim = [&](const std::string& name, const std::string& where) {
    if (isReservedKey(name)) {
      fail(where, "'" + name + "' is a settings key the game already uses; choose another name");
    }
    auto [it, fresh] = seen.emplace(name, where);
    if (!fresh) fail(where, "'" + name + "' is already the name of " + it->second);
  };
  for (std::size_t i = 0; i < catalogue.guns.size(); ++i) {
    claim(catalogue.guns[i].gunName, rowPath(gunsOrigin, "guns", i) + ".gunName");
  }
  for (std::size_t i = 0; i < catalogue.characters.size(); ++i) {
    claim(catalogue.characters[i].characterName,
          rowPath(charactersOrigin, "characters", i) + ".characterName");
  }
}

Catalogue Catalogue::load(const std::filesystem::path& contentDir) {
  const auto gunsFile = contentDir / kGunsFile;
  const auto charactersFile = contentDir / kCharactersFile;
  const auto packsFile = contentDir / kPacksFile;
  Catalogue c;
  c.guns = parseGuns(readFile(gunsFile), gunsFile.string());
  c.characters = parseCharacters(readFile(charactersFile), charactersFile.string());
  parsePacks(readFile(packsFile), packsFile.string(), c);
  checkNames(c, gunsFile.string(), charactersFile.string());
  return c;
}

namespace {
struct CatalogueCache {
  std::optional<Catalogue> rows;
};
}  // namespace

const Catalogue& loadCatalogue(Game& game) {
  CatalogueCache& cache = game.service<CatalogueCache>();
  if (!cache.rows) cache.rows = Catalogue::load(game.options().contentDir);
  return *cache.rows;
}

}  // namespace cp
