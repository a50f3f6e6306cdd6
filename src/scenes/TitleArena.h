#pragma once

namespace cp {

class Engine;
struct Catalogue;

// The arena the title and the main menu stand over: two squads at their covers across open
// ground, and a camera on a slow arc round them, so the menus open on the game itself.
void buildTitleArena(Engine& engine, const Catalogue& catalogue);

}  // namespace cp
