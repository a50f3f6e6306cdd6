#pragma once

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/EnemyAI.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Gun.h"
#include "platform/kit/Health.h"
#include "platform/kit/HealthBar.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/Projectile.h"

namespace cp::kit {

// Which component class the builders attach where the game extends the kit. Each entry adds a
// component to an object and returns it as the kit's base; the use... setters swap in a
// subclass:
//
//   kit::KitTypes types;
//   types.useHealth<GameHealth>().useGun<GameGun>().useProjectile<GameProjectile>();
//   kit::buildEnemy(engine, params, types);
//
// Plain function pointers: a KitTypes is a small value, copied freely, never allocating.
struct KitTypes {
  template <class T, class Base = T>
  static Base& add(GameObject& object) {
    return object.addComponent<T>();
  }

  CharacterMotor& (*motor)(GameObject&) = &add<CharacterMotor>;
  Health& (*health)(GameObject&) = &add<Health>;
  Gun& (*gun)(GameObject&) = &add<Gun>;
  Projectile& (*projectile)(GameObject&) = &add<Projectile>;
  EnemyAI& (*enemyAI)(GameObject&) = &add<EnemyAI>;
  PlayerController& (*controller)(GameObject&) = &add<PlayerController>;
  Grenade& (*grenade)(GameObject&) = &add<Grenade>;
  HealthBar& (*healthBar)(GameObject&) = &add<HealthBar>;
  FollowCamera& (*followCamera)(GameObject&) = &add<FollowCamera>;

  template <class T>
  KitTypes& useMotor() {
    motor = &add<T, CharacterMotor>;
    return *this;
  }
  template <class T>
  KitTypes& useHealth() {
    health = &add<T, Health>;
    return *this;
  }
  template <class T>
  KitTypes& useGun() {
    gun = &add<T, Gun>;
    return *this;
  }
  template <class T>
  KitTypes& useProjectile() {
    projectile = &add<T, Projectile>;
    return *this;
  }
  template <class T>
  KitTypes& useEnemyAI() {
    enemyAI = &add<T, EnemyAI>;
    return *this;
  }
  template <class T>
  KitTypes& useController() {
    controller = &add<T, PlayerController>;
    return *this;
  }
  template <class T>
  KitTypes& useGrenade() {
    grenade = &add<T, Grenade>;
    return *this;
  }
  template <class T>
  KitTypes& useHealthBar() {
    healthBar = &add<T, HealthBar>;
    return *this;
  }
  template <class T>
  KitTypes& useFollowCamera() {
    followCamera = &add<T, FollowCamera>;
    return *this;
  }
};

}  // namespace cp::kit
