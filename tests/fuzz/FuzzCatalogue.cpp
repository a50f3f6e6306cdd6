// One text read as each of the four catalogue files, and the name check across them.
#include "FuzzData.h"
#include "menus/Catalogue.h"
#include "platform/data/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view text = cp::fuzz::textOf(data, size);
  // Loaded from disk only for the first input; later inputs start from a copy, so nothing one
  // input changes reaches the next.
  static const cp::Catalogue shipped = cp::Catalogue::load(cp::fuzz::contentDir());
  cp::Catalogue c = shipped;
  try {
    c.guns = cp::Catalogue::parseGuns(text, "guns.json");
    cp::Catalogue::checkNames(c, "guns.json", "characters.json");
  } catch (const cp::DataError&) {
  }
  // Puts the shipped guns back, so the characters read from the text are checked against those and
  // not against guns from the same input.
  c = shipped;
  try {
    c.characters = cp::Catalogue::parseCharacters(text, "characters.json");
    cp::Catalogue::checkNames(c, "guns.json", "characters.json");
  } catch (const cp::DataError&) {
  }
  try {
    cp::Catalogue::parsePacks(text, "packs.json", c);
  } catch (const cp::DataError&) {
  }
  try {
    c.figures = cp::Catalogue::parseFigures(text, "figures.json");
  } catch (const cp::DataError&) {
  }
  return 0;
}
