#include "window/ShapeRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"
#include "platform/kit/Grenade.h"
#include "platform/kit/Projectile.h"
#include "window/BulletMarks.h"
#include "window/BulletView.h"
#include "window/FarFigures.h"
#include "window/FrameScene.h"
#include "window/GlProgram.h"
#include "window/GrenadeBlast.h"
#include "window/GrenadeTrails.h"
#include "window/ImpactSparks.h"
#include "window/ShotTraces.h"
#include "window/SurfaceTextures.h"

namespace cp::window {

namespace {

// Compiled once per mix of a look (ROUND, or flat faces, SURFACED or not), SHADOWS and HAZE:
// a software rasteriser runs both sides of a branch on every pixel, so what a draw does not use
// is left out rather than switched off. Most of a frame's pixels are the floor, the walls and the
// covers: flat faces, whose light is worked out once a vertex, and only they read a surface.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aSurface;  // its texture's layer; 1 where its foot is darkened
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform mat4 uLightMatrix;
uniform vec2 uShadowOffset;  // metres off the surface: at a light along it, and at any light
uniform vec3 uEye;
#ifdef ROUND
out vec3 vNormal;
flat out vec4 vColour;  // one an instance: nothing to interpolate
#else
// A flat face's light is the same all over it: the colour in the ambient light (and the
// alpha), and what the sun adds where the map lets it through.
flat out vec4 vShade;
flat out vec3 vSun;
#endif
#ifdef SURFACED
uniform float uTilesPerMetre[SURFACES];
out vec3 vSurface;        // texture u, v and layer
out float vFoot;          // 1 at a box's foot, 0 FOOT_REACH metres up and below 0 above
flat out float vDarkest;  // how much the foot darkens
#endif
#ifdef HAZE
out vec3 vFromEye;
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif
void main() {
  // Exact for these meshes: their normals lie along the axes the instance scales (or the
  // scale is uniform), so scaling only lengthens them.
  vec3 normal = mat3(aModel) * aNormal;
  vec3 n = normalize(normal);
  vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef ROUND
  vNormal = normal;  // normalised per pixel: it turns across the face
  vColour = aColour;
#else
  vShade = vec4(aColour.rgb * uAmbient, aColour.a);
  vSun = aColour.rgb * uLightColour * max(dot(n, -uLightDirection), 0.0);
#endif
#ifdef SURFACED
  // Laid on in world space, along the face: a wall's texture runs level and upright whatever
  // the box's size, and neighbouring boxes of one surface carry on each other's pattern.
  vec3 a = abs(normal);
  vec2 uv = a.y >= a.x && a.y >= a.z ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  int layer = int(aSurface.x + 0.5);
  vSurface = vec3(uv * uTilesPerMetre[layer], float(layer));
  // Light fails where a box meets the ground: its sides darken towards their foot. Only the
  // box mesh stands from y -0.5 to 0.5, and only boxes are given the darkening. Linear in the
  // height, so the rasteriser interpolates it exactly; the pixel squares it.
  vFoot = 1.0 - (aPosition.y + 0.5) * length(aModel[1].xyz) / FOOT_REACH;
  vDarkest = FOOT_DARKEST * aSurface.y * (1.0 - abs(aNormal.y));
#endif
#ifdef HAZE
  vFromEye = world.xyz - uEye;
#endif
#ifdef SHADOWS
  // Where the light's map is read: off the surface along its normal, so a face does not shade
  // itself. The farther the light leans along the face, the more of the map's texels it
  // crosses in one of the face's, and the farther out the read (in texels of the map: the
  // studio's small map and the mission's big one alike). The light's projection is
  // orthographic, so this is linear in the position and the rasteriser interpolates it
  // exactly: no matrix per pixel.
  float facing = dot(n, -uLightDirection);
  float along = sqrt(clamp(1.0 - facing * facing, 0.0, 1.0));
  vec3 off = n * (uShadowOffset.x * along + uShadowOffset.y);
  vec4 l = uLightMatrix * vec4(world.xyz + off, 1.0);
  vShadow = l.xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragmentShader = R"(
#ifdef ROUND
in vec3 vNormal;
flat in vec4 vColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
#else
flat in vec4 vShade;
flat in vec3 vSun;
#endif
#ifdef SURFACED
in vec3 vSurface;
in float vFoot;
flat in float vDarkest;
uniform sampler2DArray uSurfaces;
#endif
#ifdef HAZE
in vec3 vFromEye;
uniform vec4 uFog;  // start, 1 / (end - start), most
uniform vec3 uFogColour;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColour;
float sunlit() {
#ifdef SHADOWS
  // Off the map the border reads as lit; past its far end the depth compared saturates to
  // the border's 1 and reads lit too. One read: filtered, the sampler compares the four texels
  // around the point and blends them, so an edge fades over a texel.
  return texture(uShadowMap, vShadow);
#else
  return 1.0;
#endif
}
void main() {
#ifdef ROUND
  // A face turned from the light is in its own shade: it needs no map, and the map's edge
  // would leak light onto it.
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0) * sunlit();
  vec3 colour = vColour.rgb * (uAmbient + uLightColour * diffuse);
  float alpha = vColour.a;
#else
  // vSun is nothing on a face turned from the light: the map's edge cannot leak onto it.
  vec3 colour = vShade.rgb + vSun * sunlit();
  float alpha = vShade.a;
#endif
#ifdef SURFACED
  // The texture's greys are a fifth under what leaves the colour as it is.
  float up = max(vFoot, 0.0);
  colour *= texture(uSurfaces, vSurface).rgb * (1.25 - 1.25 * vDarkest * up * up);
#endif
#ifdef HAZE
  float t = clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0);
  colour = mix(colour, uFogColour, uFog.z * t * t);
#endif
  fragColour = vec4(colour, alpha);
}
)";

// A shot's streak: the last few metres of its path, drawn in a colour past white so the light
// and shade of the scene cannot dim it (the fragment's colour saturates).
constexpr float kTracerLength = 3.f;
constexpr float kTracerWidth = 0.035f;
constexpr float kMinTracerPixels = 1.5f;
constexpr glm::vec4 kTracerColour{4.f, 3.2f, 1.2f, 1.f};
// How wide a beam (a sniper's aim) is on screen, near or far.
constexpr float kBeamPixels = 2.f;
constexpr float kReferenceLines = 720.f;

// How far off a surface the light's map is read, in its texels: so many at a light along the
// face, so many more at any light. The filtered read takes the texels around the point, so a
// face's own depth a texel and more away must still lie behind it.
constexpr glm::vec2 kShadowOffsetTexels{1.5f, 0.5f};

// A box's sides darken towards their foot: by this much at the ground, falling away as the
// square of the height until kFootReach metres up (half as much a third of a metre up).
constexpr float kFootDarkest = 0.45f;
constexpr float kFootReach = 1.2f;

using R = ShapeRenderer;

// Closed meshes whose faces turned from the eye can be left out: their matrices must not
// mirror them (see unmirrored). Spheres are as symmetric as boxes.
constexpr std::array kClosedMeshes{R::kBox, R::kSurfacedBox, R::kSeeThroughBox, R::kSphere};
// The sphere and cylinder meshes, finest first, and the width on screen (in pixels) or in the
// light's map (in texels) each is good for: its outline strays from a true circle's by under
// kOutlinePixels there. Going round, a mesh of n segments strays by r (1 - cos(pi / n)).
constexpr std::array kSphereMeshes{R::kSphere, R::kCoarseSphere, R::kCoarserSphere,
                                   R::kCoarsestSphere};
constexpr std::array kSphereSegments{18, 9, 6, 4};
constexpr std::array kCylinderMeshes{R::kCylinder, R::kCoarseCylinder, R::kCoarsestCylinder};
constexpr std::array kCylinderSegments{18, 9, 6};
// How many frames apart what has settled is taken into the light's resting map.
constexpr int kSettleRedrawFrames = 30;
// The characters before the boxes: they stand in front of the floor and the covers, and a
// pixel the depth test rejects is not shaded.
constexpr std::array kCylinders{R::kCylinder, R::kCoarseCylinder, R::kCoarsestCylinder};
// Blended over the opaque scene and the sky: streaks (a smoke trail's are see-through) and
// the shapes that are not quite opaque, by look.
constexpr std::array kSeeThroughFlat{R::kTracer, R::kSeeThroughBox, R::kSeeThroughPlane};
constexpr std::array kSeeThroughRound{R::kSeeThroughSphere, R::kSeeThroughCylinder};
// What the opaque lists' not quite opaque instances move to. A see-through surface is drawn
// in its plain colour.
constexpr std::array<std::pair<R::Mesh, R::Mesh>, 6> kSeeThroughOf{
    {{R::kBox, R::kSeeThroughBox},
     {R::kSurfacedBox, R::kSeeThroughBox},
     {R::kSphere, R::kSeeThroughSphere},
     {R::kCylinder, R::kSeeThroughCylinder},
     {R::kPlane, R::kSeeThroughPlane},
     {R::kSurfacedPlane, R::kSeeThroughPlane}}};

// A shape's second-smallest extent in the world: how thick it is on its two thinnest sides.
float thicknessOf(const Shape& shape, const glm::mat4& world) {
  const glm::vec3 s = shape.size;
  glm::vec3 e = s;
  switch (shape.kind) {
    case Shape::Kind::Box:
      break;
    case Shape::Kind::Plane:  // flat: its two sides
      e = {s.x, 0.f, s.z > 0.f ? s.z : s.x};
      break;
    case Shape::Kind::Sphere:
      e = glm::vec3(s.x);
      break;
    case Shape::Kind::Capsule:  // round across, standing along y
      e = {s.x, s.y, s.x};
      break;
    case Shape::Kind::Cylinder:  // round across, lying along z
      e = {s.x, s.x, s.z};
      break;
  }
  e *= glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                 glm::length(glm::vec3(world[2])));
  return std::max(std::min(e.x, e.y), std::min(std::max(e.x, e.y), e.z));
}

bool isCylinder(R::Mesh mesh) {
  return mesh == R::kCylinder || mesh == R::kCoarseCylinder || mesh == R::kCoarsestCylinder ||
         mesh == R::kSeeThroughCylinder;
}

bool isPlane(R::Mesh mesh) {
  return mesh == R::kPlane || mesh == R::kSurfacedPlane || mesh == R::kSeeThroughPlane;
}

// Moves the instances `which` picks from one list to the end of another, keeping the order of
// both; no allocation once the lists have grown.
template <typename Which>
void moveWhere(std::vector<ShapeRenderer::Instance>& from, std::vector<ShapeRenderer::Instance>& to,
               Which which) {
  std::size_t kept = 0;
  for (const ShapeRenderer::Instance& i : from) {
    if (which(i)) {
      to.push_back(i);
    } else {
      from[kept++] = i;
    }
  }
  from.resize(kept);
}

// A cylinder shape's mesh turned from +y onto +z, and moved to stand about its middle.
const glm::mat4 kLayAlongZ = glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(1, 0, 0));
const glm::mat4 kCentreOnY = glm::translate(glm::mat4(1.f), glm::vec3(0.f, -0.5f, 0.f));

}  // namespace

ShapeRenderer::ShapeRenderer()
    : bulletView_(std::make_unique<BulletView>()),
      marks_(std::make_unique<BulletMarks>()),
      trails_(std::make_unique<GrenadeTrails>()) {
  // One mix now, so a driver that cannot build the shader says so at once; the others when a
  // frame first needs them, which keeps their compiling off the window's first frame. The
  // surfaces' textures too are made when a frame first shows one.
  if (!pass(kRound, true, false)) {
    broken_ = true;
    return;
  }
  if (!shadowMap_.ok() || !sky_.ok()) {
    error_ = !shadowMap_.ok() ? shadowMap_.error() : sky_.error();
    broken_ = true;
    return;
  }
  static_assert(std::tuple_size_v<decltype(tilesPerMetre_)> == SurfaceTextures::kLayers);
  for (int i = 0; i < SurfaceTextures::kLayers; ++i) {
    tilesPerMetre_[static_cast<std::size_t>(i)] =
        1.f / SurfaceTextures::tileMetres(static_cast<Shape::Surface>(i));
  }

  meshes_[kBox].upload(MeshData::box());
  meshes_[kSphere].upload(MeshData::sphere(12, kSphereSegments[0]));
  // Each silhouette strays from the fine one's by under a pixel at the size it is used.
  meshes_[kCoarseSphere].upload(MeshData::sphere(6, kSphereSegments[1]));
  meshes_[kCoarserSphere].upload(MeshData::sphere(4, kSphereSegments[2]));
  meshes_[kCoarsestSphere].upload(MeshData::sphere(3, kSphereSegments[3]));
  for (std::size_t k = 0; k < kCylinderMeshes.size(); ++k) {
    meshes_[kCylinderMeshes[k]].upload(MeshData::cylinder(kCylinderSegments[k]));
  }
  meshes_[kPlane].upload(MeshData::plane());
  // The other lists draw the same meshes from instances of their own.
  for (const Mesh m : {kSurfacedBox, kTracer, kSeeThroughBox}) meshes_[m].share(meshes_[kBox]);
  for (const Mesh m : {kSeeThroughSphere, kGlow}) meshes_[m].share(meshes_[kSphere]);
  meshes_[kSeeThroughCylinder].share(meshes_[kCylinder]);
  for (const Mesh m : {kSurfacedPlane, kSeeThroughPlane}) meshes_[m].share(meshes_[kPlane]);
  // So does the light's map.
  for (std::size_t k = 0; k < kCasterKinds; ++k) casterMeshes_[k].share(meshes_[kCasterMeshes[k]]);
}

ShapeRenderer::~ShapeRenderer() {
  for (auto& look : passes_) {
    for (auto& row : look) {
      for (Pass& p : row) {
        if (p.program) glDeleteProgram(p.program);
      }
    }
  }
}

void ShapeRenderer::putCaster(ShadowCasters::Place place, std::size_t kind,
                              const Instance& instance) {
  CasterLists& lists = place == ShadowCasters::Place::kResting   ? resting_
                       : place == ShadowCasters::Place::kSettled ? settled_
                                                                 : moving_;
  lists[kind].push_back(instance);
}

void ShapeRenderer::collect(Engine& engine, const FrameScene& scene) {
  for (auto& list : instances_) list.clear();
  for (CasterLists* lists : {&resting_, &settled_, &moving_}) {
    for (auto& list : *lists) list.clear();
  }
  casters_.begin();
  ridden_ = nullptr;
  trails_->begin();
  const double now = engine.time();
  // Far tracers keep a width the eye can catch.
  const Camera* main = engine.mainCamera();
  const glm::vec3 mainEye = main ? main->transform().position() : glm::vec3(0.f);
  const float mainPixel =
      main ? 2.f * std::tan(glm::radians(main->fieldOfView) * 0.5f) / kReferenceLines : 0.f;
  const float texel = shadowArea.texel(detail.shadowMapSize);
  // The figure whose parts come next in the scene's order (the parent they share), and how far
  // it is lifted (FarFigures): asked once a figure. Not while the view rides a shot (as it did
  // last frame): it closes in on him, and his own colours are the picture.
  const Transform* asked = nullptr;
  float lift = 0.f;
  const float liftPixel = bulletView_->riding() ? 0.f : mainPixel;
  const auto visit = [&, this](GameObject& go) {
    if (const kit::Grenade* grenade = go.getComponent<kit::Grenade>();
        grenade && grenade->enabled() && !grenade->exploded()) {
      trails_->track(grenade, go.transform().position(), now);
    }
    if (const kit::Projectile* shot = go.getComponent<kit::Projectile>(); shot && shot->enabled()) {
      if (!ridden_ && shot->viewRides()) ridden_ = shot;
      // A landed shot left lying a while leaves no streak; a ridden one gets the view's own.
      const bool streaked = !shot->delivered() && !shot->viewRides();
      const float behind = std::min(shot->travelled, kTracerLength);
      const glm::vec3 head = go.transform().position();
      if (streaked && behind > 0.01f && glm::length(shot->direction) > 0.5f) {
        const glm::vec3 tail = head - glm::normalize(shot->direction) * behind;
        const float width =
            std::max(kTracerWidth, glm::length(head - mainEye) * mainPixel * kMinTracerPixels);
        instances_[kTracer].push_back({streak(tail, head, width), kTracerColour});
      }
    }
    const Shape* shape = go.getComponent<Shape>();
    if (!shape || !shape->enabled()) return;
    const glm::mat4 world = go.transform().localToWorldMatrix() * shape->pose;
    const glm::vec3 s = shape->size;
    glm::vec4 colour =
        glm::vec4(glm::mix(glm::vec3(shape->color), glm::vec3(1.f), shape->flash), shape->color.a);
    // A far hostile's parts: lifted, and grown by part of a pixel to each side.
    float grow = 0.f;
    if (const Transform* parent = go.transform().parent()) {
      if (parent != asked) {
        asked = parent;
        lift = FarFigures::of(parent->gameObject(), mainEye, liftPixel);
      }
      if (lift > 0.f) {
        colour = FarFigures::lifted(colour, lift);
        grow = lift * FarFigures::kMostGrowPixels * mainPixel *
               glm::length(parent->position() - mainEye);
      }
    }
    if (shape->beam) {
      // Lit by itself and thinner than any shadow-map texel: drawn with the shots' streaks.
      if (shape->kind == Shape::Kind::Box && s.z > 0.f) {
        const glm::vec3 from = world * glm::vec4(0.f, 0.f, -0.5f * s.z, 1.f);
        const glm::vec3 to = world * glm::vec4(0.f, 0.f, 0.5f * s.z, 1.f);
        beam(from, to, mainEye, mainPixel, kBeamPixels, colour, instances_[kTracer]);
      }
      return;
    }
    // Every shape casts, the see-through ones too, but the thinnest; the light's map keeps what
    // stands still.
    const bool casts = castsShadow(*shape, world, texel);
    const ShadowCasters::Place place =
        casts ? casters_.place(shape, world, s) : ShadowCasters::Place::kMoving;
    const bool dressed = shape->surface != Shape::Surface::Plain;
    const auto put = [&](Mesh mesh, const glm::mat4& placed) {
      const glm::mat4 model = FarFigures::thickened(placed, grow);
      const glm::vec4 surface(static_cast<float>(shape->surface),
                              dressed && mesh == kBox ? 1.f : 0.f, 0.f, 0.f);
      const Mesh drawn = !dressed         ? mesh
                         : mesh == kBox   ? kSurfacedBox
                         : mesh == kPlane ? kSurfacedPlane
                                          : mesh;
      instances_[drawn].push_back({model, colour, surface});
      // Tiered by the view once the walk has found it (see below).
      const Mesh inMap = mesh == kSphere     ? kCoarseSphere
                         : mesh == kCylinder ? kCoarseCylinder
                                             : mesh;
      if (casts) {
        putCaster(place, casterKind(inMap),
                  {mesh == kBox || mesh == kSphere ? unmirrored(model) : model, colour});
      }
    };
    switch (shape->kind) {
      case Shape::Kind::Box:
        put(kBox, glm::scale(world, s));
        break;
      case Shape::Kind::Sphere:
        put(kSphere, glm::scale(world, glm::vec3(s.x)));
        break;
      case Shape::Kind::Plane:
        put(kPlane, glm::scale(world, glm::vec3(s.x, 1.f, s.z > 0.f ? s.z : s.x)));
        break;
      case Shape::Kind::Capsule: {
        // Stands on its origin, as characters do: a cylinder between two half-sphere caps.
        const float r = s.x * 0.5f;
        const float body = std::max(0.f, s.y - 2.f * r);
        put(kCylinder, glm::scale(glm::translate(world, {0.f, r, 0.f}), glm::vec3(s.x, body, s.x)));
        for (const float y : {r, r + body}) {
          put(kSphere, glm::scale(glm::translate(world, {0.f, y, 0.f}), glm::vec3(s.x)));
        }
        break;
      }
      case Shape::Kind::Cylinder:
        // The mesh stands from y 0 to 1: centred and laid along z.
        put(kCylinder, glm::scale(world * kLayAlongZ, glm::vec3(s.x, s.z, s.x)) * kCentreOnY);
        break;
    }
  };
  for (GameObject* go : scene.world) visit(*go);
  casters_.end();
  collectEffectsAndView(engine);
}

void ShapeRenderer::collectEffectsAndView(Engine& engine) {
  // The blasts the kit logged: the chunks they throw are opaque, their fire lights itself.
  shake_ =
      GrenadeBlast::collect(engine, {instances_[kBox], instances_[kTracer], instances_[kGlow]});
  marks_->collect(engine, instances_[kBox], instances_[kSphere]);
  view.reset();
  if (const Camera* camera = engine.mainCamera()) {
    const View own{camera->transform().position(), camera->transform().rotation(),
                   camera->fieldOfView};
    view = bulletView_->follow(ridden_, own, engine.time(), engine);
    bulletView_->addWake(instances_[kTracer]);
    // The game's cameras are laid out for 720 lines, whatever the window's size.
    const View& seen = view ? *view : own;
    const float pixelAngle =
        2.f * std::tan(glm::radians(seen.fieldOfView) * 0.5f) / kReferenceLines;
    ImpactSparks::collect(engine, seen.position, pixelAngle, instances_[kTracer],
                          instances_[kGlow]);
    trails_->draw(seen.position, pixelAngle, instances_[kSphere], instances_[kTracer]);
    ShotTraces::collect(engine, seen.position, pixelAngle, instances_[kTracer]);
    // Last, once everything has put in what it draws.
    separateSeeThrough();
    sortNearestFirst(instances_[kBox], seen.position);
    sortNearestFirst(instances_[kSurfacedBox], seen.position);
    for (const Mesh k : kClosedMeshes) {
      for (Instance& i : instances_[k]) i.model = unmirrored(i.model);
    }
    const glm::vec3 eye = seen.position;
    spreadByTier(instances_.data(), kSphere,
                 [&](const Instance& i) { return sphereOnScreen(i.model, eye, pixelAngle); });
    spreadByTier(instances_.data(), kCylinder,
                 [&](const Instance& i) { return cylinderOnScreen(i.model, eye, pixelAngle); });
    // A moving shape's shadow falls beside it, about as far from the eye. What rests keeps
    // the coarse mesh: the resting map outlives this view.
    spreadByTier(moving_.data(), casterKind(kCoarseSphere), [&](const Instance& i) {
      return casterKind(sphereInMap(i.model, eye, pixelAngle));
    });
    spreadByTier(moving_.data(), casterKind(kCoarseCylinder), [&](const Instance& i) {
      return casterKind(cylinderInMap(i.model, eye, pixelAngle));
    });
  }
}

template <typename Tier>
void ShapeRenderer::spreadByTier(std::vector<Instance>* lists, std::size_t from, Tier tier) {
  std::vector<Instance>& list = lists[from];
  std::size_t kept = 0;
  for (const Instance& i : list) {
    const auto to = static_cast<std::size_t>(tier(i));
    if (to == from) {
      list[kept++] = i;
    } else {
      lists[to].push_back(i);
    }
  }
  list.resize(kept);
}

const ShapeRenderer::Pass* ShapeRenderer::pass(Look look, bool shadowed, bool hazy) {
  Pass& p = passes_[look][shadowed ? 1 : 0][hazy ? 1 : 0];
  if (p.program) return &p;
  if (broken_) return nullptr;
  const char* const looks[kLooks] = {"#define ROUND\n", "", "#define SURFACED\n"};
  const std::string defines =
      std::string("#version 330 core\n") + looks[look] + (shadowed ? "#define SHADOWS\n" : "") +
      (hazy ? "#define HAZE\n" : "") + "#define SURFACES " +
      std::to_string(SurfaceTextures::kLayers) + "\n#define FOOT_DARKEST " +
      std::to_string(kFootDarkest) + "\n#define FOOT_REACH " + std::to_string(kFootReach) + "\n";
  const std::string vs = defines + kVertexShader, fs = defines + kFragmentShader;
  p.program = linkProgram(vs.c_str(), fs.c_str(), error_);
  if (!p.program) {
    broken_ = true;
    return nullptr;
  }
  p.viewProjection = glGetUniformLocation(p.program, "uViewProjection");
  p.lightDirection = glGetUniformLocation(p.program, "uLightDirection");
  p.lightColour = glGetUniformLocation(p.program, "uLightColour");
  p.ambient = glGetUniformLocation(p.program, "uAmbient");
  p.lightMatrix = glGetUniformLocation(p.program, "uLightMatrix");
  p.shadowOffset = glGetUniformLocation(p.program, "uShadowOffset");
  p.shadowSampler = glGetUniformLocation(p.program, "uShadowMap");
  p.eye = glGetUniformLocation(p.program, "uEye");
  p.fog = glGetUniformLocation(p.program, "uFog");
  p.fogColour = glGetUniformLocation(p.program, "uFogColour");
  p.tilesPerMetre = glGetUniformLocation(p.program, "uTilesPerMetre");
  p.surfaceSampler = glGetUniformLocation(p.program, "uSurfaces");
  return &p;
}

bool ShapeRenderer::castsShadow(const Shape& shape, const glm::mat4& world, float texel) {
  return thicknessOf(shape, world) >= texel;
}

int ShapeRenderer::surfaceTextureSize() const { return surfaces_ ? surfaces_->size() : 0; }

glm::mat4 ShapeRenderer::unmirrored(const glm::mat4& model) {
  if (glm::determinant(glm::mat3(model)) >= 0.f) return model;
  // The unit cube is its own mirror image: turning one axis back covers the same points, with
  // its faces wound outward again.
  glm::mat4 m = model;
  m[0] = -m[0];
  return m;
}

namespace {

// The coarsest of `meshes` (of `segments` round) good for a round shape `across` pixels wide.
template <std::size_t N>
ShapeRenderer::Mesh tierFor(float across, const std::array<ShapeRenderer::Mesh, N>& meshes,
                            const std::array<int, N>& segments) {
  for (std::size_t k = N - 1; k > 0; --k) {
    const float strays =
        across * 0.5f *
        (1.f - std::cos(static_cast<float>(M_PI) / static_cast<float>(segments[k])));
    if (strays < ShapeRenderer::kOutlinePixels) return meshes[k];
  }
  return meshes[0];
}

float length(const glm::vec4& column) { return glm::length(glm::vec3(column)); }

float widest(const glm::mat4& model) {
  return std::max({length(model[0]), length(model[1]), length(model[2])});
}

}  // namespace

ShapeRenderer::Mesh ShapeRenderer::sphereOnScreen(const glm::mat4& model, glm::vec3 eye,
                                                  float pixelAngle) {
  const float distance = glm::length(glm::vec3(model[3]) - eye);
  // Close enough to reach into the near clip plane: it is big on screen.
  if (distance <= widest(model)) return kSphere;
  return tierFor(widest(model) / (pixelAngle * distance), kSphereMeshes, kSphereSegments);
}

ShapeRenderer::Mesh ShapeRenderer::sphereInMap(const glm::mat4& model, glm::vec3 eye,
                                               float pixelAngle) {
  const Mesh onScreen = sphereOnScreen(model, eye, pixelAngle);
  return onScreen == kSphere ? kCoarseSphere : onScreen;
}

ShapeRenderer::Mesh ShapeRenderer::cylinderOnScreen(const glm::mat4& model, glm::vec3 eye,
                                                    float pixelAngle) {
  const glm::vec3 middle(model * glm::vec4(0.f, 0.5f, 0.f, 1.f));
  const float distance = glm::length(middle - eye);
  // Its facets show on its outline, across it; along it the outline is straight.
  const float across = std::max(length(model[0]), length(model[2]));
  if (distance <= std::max(across, length(model[1]))) return kCylinder;
  return tierFor(across / (pixelAngle * distance), kCylinderMeshes, kCylinderSegments);
}

ShapeRenderer::Mesh ShapeRenderer::cylinderInMap(const glm::mat4& model, glm::vec3 eye,
                                                 float pixelAngle) {
  const Mesh onScreen = cylinderOnScreen(model, eye, pixelAngle);
  return onScreen == kCylinder ? kCoarseCylinder : onScreen;
}

std::size_t ShapeRenderer::casterKind(Mesh mesh) {
  return static_cast<std::size_t>(std::find(kCasterMeshes.begin(), kCasterMeshes.end(), mesh) -
                                  kCasterMeshes.begin());
}

void ShapeRenderer::sortNearestFirst(std::vector<Instance>& list, glm::vec3 eye) {
  // A pixel a nearer shape already covers fails the depth test and is not shaded again. By the
  // centre, so the floor and the walls, whose centres lie far off, come late.
  const auto away = [eye](const Instance& i) {
    const glm::vec3 d = glm::vec3(i.model[3]) - eye;
    return glm::dot(d, d);
  };
  std::sort(list.begin(), list.end(),
            [&away](const Instance& a, const Instance& b) { return away(a) < away(b); });
}

void ShapeRenderer::separateSeeThrough() {
  for (const auto& [opaque, seeThrough] : kSeeThroughOf) {
    moveWhere(instances_[opaque], instances_[seeThrough],
              [](const Instance& i) { return i.colour.a < 1.f; });
  }
}

bool ShapeRenderer::riding() const { return bulletView_->riding(); }

bool ShapeRenderer::outside(Mesh mesh, const glm::mat4& model,
                            const std::array<glm::vec4, 6>& planes) {
  const glm::vec3 mid(0.f, isCylinder(mesh) ? 0.5f : 0.f, 0.f);
  const glm::vec3 centre(model * glm::vec4(mid, 1.f));
  // The unit meshes fit in a cube of side 1 about their middle: a sphere through its corners.
  const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                        glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                        glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
  }
  return false;
}

std::array<glm::vec4, 6> ShapeRenderer::frustumPlanes(const glm::mat4& viewProjection) {
  // Each side of the clip volume, as a plane in world space facing inward, scaled to metres.
  const glm::mat4 t = glm::transpose(viewProjection);
  std::array<glm::vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

void ShapeRenderer::cullOutside(std::vector<Instance>& list, Mesh mesh,
                                const glm::mat4& viewProjection) {
  if (list.empty()) return;
  const std::array<glm::vec4, 6> planes = frustumPlanes(viewProjection);
  // In place and in order: the boxes stay sorted nearest first.
  std::size_t kept = 0;
  for (const Instance& i : list) {
    if (!outside(mesh, i.model, planes)) list[kept++] = i;
  }
  list.resize(kept);
}

glm::vec4 ShapeRenderer::patchOf(Mesh mesh, const glm::mat4& light, const glm::mat4& model,
                                 float pad) {
  // The unit meshes' bounds: the cylinder stands from y 0 to 1, the plane lies flat.
  const glm::vec3 mid(0.f, isCylinder(mesh) ? 0.5f : 0.f, 0.f);
  const glm::vec3 half(0.5f, isPlane(mesh) ? 0.f : 0.5f, 0.5f);
  const glm::mat4 m = light * model;
  const glm::vec4 c = m * glm::vec4(mid, 1.f);
  glm::vec2 h(pad);
  for (int j = 0; j < 3; ++j) h += glm::abs(glm::vec2(m[j])) * half[j];
  return glm::clamp(glm::vec4(glm::vec2(c) - h, glm::vec2(c) + h), -1.f, 1.f);
}

int ShapeRenderer::drawCasters(const CasterLists& first, const CasterLists* second,
                               std::vector<glm::vec4>* patches) {
  int draws = 0;
  // A texel and a half over: the filtered read takes the texels beside a point too.
  const float pad = 3.f / static_cast<float>(shadowMap_.size());
  for (std::size_t k = 0; k < kCasterKinds; ++k) {
    const std::size_t a = first[k].size(), b = second ? (*second)[k].size() : 0;
    if (a + b == 0) continue;
    InstancedMesh& m = casterMeshes_[k];
    m.fill(first[k].data(), a, b ? (*second)[k].data() : nullptr, b);
    // Boxes and spheres are closed: the faces turned from the light lie behind those turned to
    // it, so leaving them out changes nothing in the map but what the rasteriser fills.
    const Mesh mesh = kCasterMeshes[k];
    if (!isCylinder(mesh) && !isPlane(mesh)) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    m.draw(a + b);
    ++draws;
    if (patches) {
      for (const CasterLists* lists : {&first, second}) {
        if (!lists) continue;
        for (const Instance& i : (*lists)[k]) {
          patches->push_back(patchOf(mesh, shadowMap_.matrix(), i.model, pad));
        }
      }
    }
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return draws;
}

int ShapeRenderer::drawShadows(glm::vec3 eye, glm::vec3 forward, glm::ivec4 viewport) {
  int draws = 0;
  shadowStats_ = {};
  const glm::vec3 centre = ShadowMap::centreFor(eye, forward, shadowArea);
  ++framesSinceRedraw_;
  // What rests is drawn again when it changed, when the camera has left the map's square, and
  // now and then to take in what has settled (each redraw costs the frame a whole map).
  const bool redraw = !shadowMap_.covers(light.direction, centre, shadowArea) || casters_.stale() ||
                      (casters_.settled() > 0 && framesSinceRedraw_ >= kSettleRedrawFrames);
  const CasterLists* alsoMoving = &settled_;
  if (redraw) {
    shadowMap_.beginResting(light.direction, centre, shadowArea);
    draws += drawCasters(resting_, &settled_, nullptr);
    casters_.redrawn();
    framesSinceRedraw_ = 0;
    shadowStats_.redraws = 1;
    alsoMoving = nullptr;
  }
  shadowMap_.beginMoving();
  patches_.clear();
  draws += drawCasters(moving_, alsoMoving, &patches_);
  shadowStats_.moving = patches_.size();
  shadowMap_.end(patches_, viewport.x, viewport.y, viewport.z, viewport.w);
  glEnable(GL_SCISSOR_TEST);
  return draws;
}

int ShapeRenderer::draw(const Camera& camera, glm::ivec4 viewport) {
  if (!ok()) return 0;
  if (!shadowMap_.setDetail(detail.shadowMapSize, detail.softShadowEdges)) {
    error_ = shadowMap_.error();
    broken_ = true;
    return 0;
  }
  const Transform& t = camera.transform();
  const glm::vec3 eye = view ? view->position : t.position();
  const glm::quat turn = view ? view->rotation : t.rotation();
  const float fieldOfView = view ? view->fieldOfView : camera.fieldOfView;
  const glm::mat4 pose = glm::translate(glm::mat4(1.f), eye + turn * shake_) * glm::mat4_cast(turn);
  // The camera looks along +z with y up, as the engine's screen maths assume.
  const float aspect =
      viewport.w > 0 ? static_cast<float>(viewport.z) / static_cast<float>(viewport.w) : 1.f;
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, camera.nearClip, camera.farClip);
  const glm::mat4 viewProjection = projection * glm::inverse(pose);
  int draws = 0;
  if (shadows) {
    draws += drawShadows(eye, turn * glm::vec3(0, 0, 1), viewport);
  } else {
    // Nothing is kept up while they are off: turned on again, the map starts afresh.
    shadowMap_.invalidate();
    shadowStats_ = {};
  }
  // What lies wholly outside the view is not sent: a software renderer shades every vertex of
  // what it is given on the game's own thread before it can throw a triangle away.
  for (int k = 0; k < kMeshCount; ++k)
    cullOutside(instances_[k], static_cast<Mesh>(k), viewProjection);
  // Without their textures the dressed shapes are drawn in their plain colours.
  const SurfaceTextures* dressing =
      instances_[kSurfacedBox].empty() && instances_[kSurfacedPlane].empty() ? nullptr : surfaces();
  if (!dressing) {
    for (const auto& [dressed, plain] : {std::pair{kSurfacedBox, kBox}, {kSurfacedPlane, kPlane}}) {
      moveWhere(instances_[dressed], instances_[plain], [](const Instance&) { return true; });
    }
  }
  // Every instance list goes up once, after the light's map is under way: the game's thread
  // culls and copies while the rasteriser's fill it.
  for (int k = 0; k < kMeshCount; ++k) meshes_[k].fill(instances_[k]);

  // Under the open sky the sky is drawn only above the horizon: below it the sky is the
  // horizon's colour, the colour cleared to.
  const glm::vec3 back = atmosphere.open ? atmosphere.horizon : atmosphere.background;
  glClearColor(back.r, back.g, back.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  // Opaque first and unblended: blending makes the rasteriser read back every pixel it writes.
  glDisable(GL_BLEND);
  frame_ = {viewProjection, eye, shadowArea.texel(shadowMap_.size()), shadows};
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  if (dressing) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, dressing->texture());
    glActiveTexture(GL_TEXTURE0);
  }
  // A closed mesh's faces turned from the eye lie behind its others: shading them first would
  // be wasted. The view's projection turns the winding over, so a face turned to the eye winds
  // clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  if (!use(kRound)) return draws;
  glEnable(GL_CULL_FACE);
  draws += drawMeshes(kSphereMeshes);
  glDisable(GL_CULL_FACE);
  // An open cylinder shows its inside through its ends.
  draws += drawMeshes(kCylinders);
  if (!use(kFlat)) return draws;
  glEnable(GL_CULL_FACE);
  draws += drawMeshes(std::array{kBox});
  if (dressing) {
    if (!use(kSurfaced)) return draws;
    draws += drawMeshes(std::array{kSurfacedBox});
    glDisable(GL_CULL_FACE);
    draws += drawMeshes(std::array{kSurfacedPlane});
    if (!use(kFlat)) return draws;
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  draws += drawMeshes(std::array{kPlane});
  // The sky after the opaque scene, behind it: only the pixels nothing covers are shaded.
  if (atmosphere.open) {
    sky_.draw(glm::inverse(viewProjection), atmosphere.horizon, atmosphere.zenith);
    ++draws;
    current_ = nullptr;
    if (!use(kFlat)) return draws;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draws += drawMeshes(kSeeThroughFlat);
  if (!use(kRound)) return draws;
  draws += drawMeshes(kSeeThroughRound);
  // See-through, so what lies behind a fireball is drawn first and the fireball keeps no depth.
  glDepthMask(GL_FALSE);
  draws += drawMeshes(std::array{kGlow});
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  return draws;
}

bool ShapeRenderer::use(Look look) {
  const FrameUniforms& f = frame_;
  const Pass* mix = pass(look, f.shadowed, atmosphere.open);
  if (!mix) return false;
  if (mix == current_) return true;
  current_ = mix;
  const Pass& p = *mix;
  glUseProgram(p.program);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
  glUniform3fv(p.lightDirection, 1, glm::value_ptr(light.direction));
  glUniform3fv(p.lightColour, 1, glm::value_ptr(light.colour));
  glUniform3fv(p.ambient, 1, glm::value_ptr(light.ambient));
  glUniformMatrix4fv(p.lightMatrix, 1, GL_FALSE, glm::value_ptr(shadowMap_.matrix()));
  glUniform2f(p.shadowOffset, f.shadowTexel * kShadowOffsetTexels.x,
              f.shadowTexel * kShadowOffsetTexels.y);
  glUniform1i(p.shadowSampler, 0);
  glUniform3fv(p.eye, 1, glm::value_ptr(f.eye));
  const Atmosphere& a = atmosphere;
  glUniform4f(p.fog, a.fogStart, 1.f / std::max(a.fogEnd - a.fogStart, 1e-3f), a.fogMost, 0.f);
  glUniform3fv(p.fogColour, 1, glm::value_ptr(a.horizon));
  glUniform1fv(p.tilesPerMetre, SurfaceTextures::kLayers, tilesPerMetre_.data());
  glUniform1i(p.surfaceSampler, 1);
  return true;
}

const SurfaceTextures* ShapeRenderer::surfaces() {
  const bool fits = surfaces_ && surfaces_->size() == detail.textureSize;
  if (!fits && !(surfacesFailed_ && failedSize_ == detail.textureSize)) {
    surfaces_ = std::make_unique<SurfaceTextures>(detail.textureSize);
    surfacesFailed_ = !surfaces_->ok();
    failedSize_ = detail.textureSize;
    if (surfacesFailed_) {
      error_ = surfaces_->error();
      surfaces_.reset();
    }
  }
  if (!surfaces_) return nullptr;
  surfaces_->setFiltering(detail.blendMipLevels);
  return surfaces_.get();
}

template <std::size_t N>
int ShapeRenderer::drawMeshes(const std::array<Mesh, N>& order) const {
  int draws = 0;
  for (const Mesh k : order) {
    const auto& list = instances_[k];
    if (list.empty()) continue;
    meshes_[k].draw(list.size());
    ++draws;
  }
  glBindVertexArray(0);
  return draws;
}

}  // namespace cp::window
