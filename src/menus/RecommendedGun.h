#pragma once

namespace cp {

// The gun number recommended for a level, 0 for a level outside 1 to 30.
int recommendedGunFor(int levelNo);

}  // namespace cp
