/*
 * Checks which sounds guns, characters and grenades make, by reading back the history that each
 * AudioSource keeps of its one-shots. A source numbers them from 1, with oneShotSerial() giving
 * the latest number and oneShotClip(n) the clip played under it. heard() turns that history into a
 * list of names, so a test can compare the order and number of sounds in one go. Sounds that must
 * not happen are covered too, since any extra name breaks the match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipNames.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Inventory.h"
#include "platform/kit/KitFactory.h"

namespace cp::kit {
namespace {

// The one-shots a source has played, oldest first (at most the ones it remembers).
std::vector<std::string> heard(const AudioSource& s) {
  std::vector<std::string> names;
  const std::uint32_t last = s.oneShotSerial();
  // Serials start at 1, so a source that has played nothing gives an empty loop. Once more have
  // played than are remembered, the oldest are skipped: with a memory of 4 and a last serial of 6,
  // first is 3 and serials 3 to 6 are read.
  const std::uint32_t first =
      last > AudioSource::kOneShotMemory ? last - AudioSource::kOneShotMemory + 1 : 1;
  for (std::uint32_t n = first; n <= last; ++n) names.push_back(s.oneShotClip(n).name);
  return names;
}

TEST(KitSound, AGunSoundsItsShotsItsReloadAndAnEmptyTriggerOncePerPress) {
  Engine engine;
  GameObject& holder = engine.createObject("gun");
  Gun& gun = holder.addComponent<Gun>();
  gun.sound = holder.addComponent<AudioSource>();
  // A hundred shots a second is faster than the 60 steps, so the gun is ready again at each pull.
  gun.fireRate = 100.f;
  gun.clipSize = gun.ammoInClip = 2;
  gun.reserveAmmo = 2;
  gun.reloadTime = 0.5f;
  // Pulls in consecutive steps count as one held press; a step with no fire() in it is the
  // release.
  auto pull = [&] {
    engine.step(test::kStep);
    gun.fire();
  };
  pull();
  pull();  // the clip runs dry and the reload starts
  test::stepFor(engine, 1.f);
  pull();
  pull();                    // dry again, and nothing left to reload
  pull();                    // still held: no second click
  engine.step(test::kStep);  // released
  pull();
  const AudioSource& s = *gun.sound;
  // Six pulls make four shots, two from each clip. Of the two pulls on the empty gun, one belongs
  // to the held press and one to a new press, and just one click is heard.
  EXPECT_EQ(heard(s), (std::vector<std::string>{"shot-rifle", "shot-rifle", "reload", "shot-rifle",
                                                "shot-rifle", "empty-click"}));
}

TEST(KitSound, BuiltCharactersAndGunsCarryWorldSoundsOfTheirClass) {
  struct Case {
    const char* name;
    GunParams gun;
    const char* shot;
  };
  const Case cases[] = {{"rifle", GunParams{}, "shot-rifle"},
                        {"pistol", pistolParams(), "shot-pistol"},
                        {"sniper", sniperRifleParams(), "shot-sniper"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    SoldierParams p;
    p.guns = {c.gun};
    GameObject& soldier = buildPlayerSoldier(engine, p);
    Gun* gun = soldier.getComponent<Inventory>()->equipped();
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->sound);
    EXPECT_EQ(gun->shotClip.name, c.shot);
    // A blend of 1 makes the sound fully positional, so it comes from the gun's place in the
    // world.
    EXPECT_FLOAT_EQ(gun->sound->spatialBlend, 1.f);
    const Health* health = soldier.getComponent<Health>();
    ASSERT_TRUE(health->sound);
    EXPECT_FLOAT_EQ(health->sound->spatialBlend, 1.f);
  }
}

TEST(KitSound, HitsThudHeadHitsChimeAndAHealToFullIsHeard) {
  Engine engine;
  CharacterParams p;
  GameObject& body = buildCivilian(engine, p);
  Health& health = *body.getComponent<Health>();
  Hit hit;
  hit.damage = 10.f;
  health.OnHit(hit);
  hit.isHead = true;
  health.OnHit(hit);
  health.restoreFull();
  health.restoreFull();  // already full: nothing to hear
  hit.isHead = false;
  // Far more than the health left, so this hit kills and the next one strikes a dead body.
  hit.damage = 1000.f;
  health.OnHit(hit);
  health.OnHit(hit);  // the dead take no more hits, and make no more sound
  // The head hit adds two names, the thud and then the chime, so six calls give five sounds.
  EXPECT_EQ(heard(*health.sound),
            (std::vector<std::string>{"hit", "hit", "head-shot", "medic", "hit"}));
}

TEST(KitSound, AGrenadesBlastIsHeardWhereItWentOffAfterTheGrenadeIsGone) {
  Engine engine;
  GameObject& thrower = engine.createObject("thrower");
  GameObject& templ = buildGrenadeTemplate(engine, &thrower.transform(), 50.f, 4.f, 0.2f);
  GameObject& thrown = engine.instantiate(templ);
  thrown.transform().setPosition({3.f, 0.f, 8.f});
  thrown.getComponent<Grenade>()->groundHeight = 0.f;
  thrown.setActive(true);
  // This reference turns false once the object is destroyed. The plain reference above must not be
  // used after the blast.
  const Ref<GameObject> grenade = &thrown;
  test::stepFor(engine, 0.5f);
  EXPECT_FALSE(grenade) << "the blast took the grenade";
  // The template shares its source with its copies, so the sound can still be reached here when
  // the thrown grenade no longer exists.
  const Ref<AudioSource> blast = templ.getComponent<Grenade>()->sound;
  ASSERT_TRUE(blast) << "the blast's source outlives the grenade";
  EXPECT_EQ(heard(*blast), std::vector<std::string>{"explosion"});
  const glm::vec3 at = blast->transform().position();
  EXPECT_NEAR(at.x, 3.f, 1e-3f);
  EXPECT_NEAR(at.z, 8.f, 1e-3f);
}

TEST(KitSound, EveryAiShotIsHeardFromItsGun) {
  Engine engine;
  CharacterParams pp;
  // Enough health to outlast two seconds of fire, so the enemy keeps a living target.
  pp.maxHealth = pp.health = 100000.f;
  GameObject& player = buildCivilian(engine, pp);
  EnemyParams ep;
  ep.character.position = {0, 0, 6};
  ep.ai.targets = {&player};
  ep.ai.reactionTime = 0.f;
  ep.ai.fireRate = 2.f;
  ep.gun = pistolParams();
  GameObject& enemy = buildEnemy(engine, ep);
  test::stepFor(engine, 2.f);
  const EnemyAI& ai = *enemy.getComponent<EnemyAI>();
  const Gun& gun = *enemy.getComponent<Inventory>()->equipped();
  ASSERT_GE(ai.shotsFired(), 3);
  // Equal counts mean one sound per shot and nothing else from this source, not even a reload.
  EXPECT_EQ(gun.sound->oneShotSerial(), static_cast<std::uint32_t>(ai.shotsFired()));
  EXPECT_EQ(gun.sound->oneShotClip(gun.sound->oneShotSerial()).name, "shot-pistol");
}

}  // namespace
}  // namespace cp::kit
