#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "menus/CashDetails.h"
#include "menus/CharacterDetails.h"
#include "menus/GrenadeDetails.h"
#include "menus/GunDetails.h"
#include "menus/MedicxDetails.h"
#include "platform/data/DataError.h"
#include "platform/kit/FigureModel.h"

namespace cp {

class Game;

// Everything the shop sells, read from data/catalogue/. The gun and character lists are the one
// source of names and order for the menus and the mission alike: gun n is guns[n - 1] and weapon
// n - 1 of the mission's inventory; character i is characters[i] and entry i of its character
// list, the last one being the sniper of every third level.
//
// The rows carry no scene objects: a selection scene puts its own models on its stand.
struct Catalogue {
  static constexpr std::string_view kGunsFile = "catalogue/guns.json";
  static constexpr std::string_view kCharactersFile = "catalogue/characters.json";
  static constexpr std::string_view kPacksFile = "catalogue/packs.json";
  static constexpr std::string_view kFiguresFile = "catalogue/figures.json";
  // The figures the missions draw their other people with, besides the shop's characters'.
  static constexpr std::array<std::string_view, 5> kRoleFigures{"rifleman", "sniper", "rusher",
                                                                "ally", "civilian"};
  // The level table recommends guns 1 to 7, so fewer rows would recommend a gun that is not there.
  static constexpr std::size_t kMinGuns = 7;
  static constexpr std::size_t kMinCharacters = 2;
  // A gun's model is a handful of parts; a file with hundreds is a mistake, not a gun.
  static constexpr std::size_t kMaxGunPieces = 24;

  std::vector<GunDetails> guns;
  std::vector<CharacterDetails> characters;
  std::vector<CashDetails> cashPacks;
  std::vector<MedicxDetails> medicPacks;
  std::vector<GrenadeDetails> grenadePacks;
  // What people look like: the shop's characters (each row's figure) and every other role.
  std::vector<kit::FigureModel> figures;

  // Reads and checks the four files under `contentDir`. Throws DataError naming the file,
  // the field and what is wrong.
  static Catalogue load(const std::filesystem::path& contentDir);

  // The same checks on text in memory; `origin` names the text in errors.
  static std::vector<GunDetails> parseGuns(std::string_view text, const std::string& origin);
  static std::vector<CharacterDetails> parseCharacters(std::string_view text,
                                                       const std::string& origin);
  // The shared body and the figures built on it; every role of kRoleFigures must be there.
  static std::vector<kit::FigureModel> parseFigures(std::string_view text,
                                                    const std::string& origin);
  // The figure of that name; the first one when there is none (a row that names none).
  const kit::FigureModel& figure(std::string_view name) const;
  // Fills the three pack lists of `into`.
  static void parsePacks(std::string_view text, const std::string& origin, Catalogue& into);
  // Gun and character names are settings keys: they must differ from each other and from every
  // key the game stores. The origins name the two files in the error.
  static void checkNames(const Catalogue& catalogue, const std::string& gunsOrigin,
                         const std::string& charactersOrigin);

  // Whether `key` is one the game stores under its own meaning (cash, stars, volume, ...).
  static bool isReservedKey(std::string_view key);
};

// The Game's catalogue, read from its content folder on first use and kept for the run.
// Throws DataError the first time if the files are bad (and again on each later call).
const Catalogue& loadCatalogue(Game& game);

}  // namespace cp
