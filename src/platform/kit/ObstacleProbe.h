#pragma once

#include <glm/glm.hpp>

namespace cp {
class GameObject;
}

namespace cp::kit {

// The obstacle probe: true when a ray from `origin` along `direction` for `length` meets no
// solid collider other than `self`'s own (its descendants included). Colliders of another
// character (a tree with a CharacterMotor) count as free: characters step round each other,
// walls and crates stop them. Never allocates.
bool wayIsFree(const GameObject& self, glm::vec3 origin, glm::vec3 direction, float length);

// Whether `object` belongs to a character: it or an ancestor carries a CharacterMotor.
bool isPartOfCharacter(const GameObject& object);

}  // namespace cp::kit
