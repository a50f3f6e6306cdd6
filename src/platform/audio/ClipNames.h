#pragma once

#include "platform/audio/AudioClip.h"

namespace cp {

// The clips the kit and the game play by name, with their lengths. The recipe table makes each
// of them, so a name here and its sound cannot drift apart. Names stay short: a one-shot copies
// its clip's name every shot, and short strings copy without allocating.
struct ClipName {
  const char* name;
  float seconds;
  AudioClip clip() const { return AudioClip{name, seconds}; }
};

namespace clips {
inline constexpr ClipName kShotPistol{"shot-pistol", 0.4f};
inline constexpr ClipName kShotRifle{"shot-rifle", 0.55f};
inline constexpr ClipName kShotSniper{"shot-sniper", 1.3f};
inline constexpr ClipName kReload{"reload", 0.8f};
inline constexpr ClipName kEmptyClick{"empty-click", 0.09f};
inline constexpr ClipName kHit{"hit", 0.25f};
// A round striking an enemy (the shooter's "got him"), and one striking the player.
inline constexpr ClipName kHitEnemy{"hit-enemy", 0.3f};
inline constexpr ClipName kHitPlayer{"hit-player", 0.45f};
// An enemy down by the player's hand.
inline constexpr ClipName kKillCue{"kill-cue", 0.5f};
inline constexpr ClipName kHeadShot{"head-shot", 0.7f};
inline constexpr ClipName kExplosion{"explosion", 2.f};
inline constexpr ClipName kMedic{"medic", 0.7f};
// The slowed kill shot striking home.
inline constexpr ClipName kKillShot{"kill-shot", 1.6f};
// The kill shot's flight, heard in slow time: the shot's boom stretched out, a heartbeat, and
// the round's rush growing as it closes in. As long as the slowest flight.
inline constexpr ClipName kBulletTime{"bullet-time", 7.f};
inline constexpr ClipName kButtonClick{"button-click", 0.12f};
inline constexpr ClipName kTimeWarning{"time-warning", 1.f};
// The warnings of danger, each with its caption: a sniper's scope settling on the player, and a
// grenade coming down within its blast's reach of him.
inline constexpr ClipName kSniperAim{"sniper-aim", 0.9f};
inline constexpr ClipName kGrenadeNear{"grenade-near", 0.5f};
inline constexpr ClipName kMissionCleared{"mission-cleared", 2.f};
inline constexpr ClipName kMissionFailed{"mission-failed", 2.2f};
// The radio voice cues of the objectives and of the ally.
inline constexpr ClipName kOkTakeCover{"ok-take-cover", 1.2f};
inline constexpr ClipName kMoveUp{"move-up", 1.f};
inline constexpr ClipName kNextPosition{"next-position", 1.1f};
inline constexpr ClipName kGoGoGo{"go-go-go", 0.9f};
inline constexpr ClipName kAllyUnderFire{"ally-under-fire", 1.4f};
inline constexpr ClipName kCoverMe{"cover-me", 1.1f};
// The menu tune loops; the source's own length only counts its laps.
inline constexpr ClipName kMenuMusic{"MenuMusic", 96.f};
// The mission's own tune and its ambience, all loops of lengths that drift apart, so the three
// rarely line up the same way twice.
inline constexpr ClipName kMissionMusic{"mission-music", 19.2f};
inline constexpr ClipName kWind{"wind", 11.f};
inline constexpr ClipName kDistantFire{"distant-fire", 13.f};
}  // namespace clips

}  // namespace cp
