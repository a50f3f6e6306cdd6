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
#include "window/BulletView.h"
#include "window/FrameScene.h"
#include "window/GlProgram.h"
#include "window/GrenadeBlast.h"
#include "window/GrenadeTrails.h"
#include "window/ImpactSparks.h"
#include "window/ShotTraces.h"

namespace cp::window {

namespace {

// Compiled once per mix of SHADOWS and HAZE: a software rasteriser runs both sides of a
// branch on every pixel, so what a frame does not use is left out rather than switched off.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform mat4 uLightMatrix;
uniform vec2 uShadowOffset;  // metres off the surface: at a light along it, and at any light
uniform vec3 uEye;
out vec3 vNormal;
flat out vec4 vColour;  // one an instance: nothing to interpolate
out vec3 vFromEye;
out vec3 vShadow;
void main() {
  // Exact for these meshes: their normals lie along the axes the instance scales (or the
  // scale is uniform), so scaling only lengthens them and the fragment shader normalises.
  vNormal = mat3(aModel) * aNormal;
  vColour = aColour;
  vec4 world = aModel * vec4(aPosition, 1.0);
  vFromEye = world.xyz - uEye;
#ifdef SHADOWS
  // Where the light's map is read: off the surface along its normal, so a face does not shade
  // itself. The farther the light leans along the face, the more of the map's texels it
  // crosses in one of the face's, and the farther out the read (in texels of the map: the
  // studio's small map and the mission's big one alike). The light's projection is
  // orthographic, so this is linear in the position and the rasteriser interpolates it
  // exactly: no matrix per pixel.
  vec3 n = normalize(vNormal);
  float facing = dot(n, -uLightDirection);
  float along = sqrt(clamp(1.0 - facing * facing, 0.0, 1.0));
  vec3 off = n * (uShadowOffset.x * along + uShadowOffset.y);
  vec4 l = uLightMatrix * vec4(world.xyz + off, 1.0);
  vShadow = l.xyz * 0.5 + 0.5;
#else
  vShadow = vec3(0.0);
#endif
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragmentShader = R"(
in vec3 vNormal;
flat in vec4 vColour;
in vec3 vFromEye;
in vec3 vShadow;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform vec4 uFog;  // start, 1 / (end - start), most
uniform vec3 uFogColour;
out vec4 fragColour;
float sunlit() {
#ifdef SHADOWS
  // Off the map the border reads as lit; past its far end the depth compared saturates to
  // the border's 1 and reads lit too. One filtered read: the sampler compares the four texels
  // around the point and blends them, so an edge fades over a texel. A software rasteriser
  // pays for every read on every pixel, and the reads are most of what shadows cost it.
  return texture(uShadowMap, vShadow);
#else
  return 1.0;
#endif
}
void main() {
  vec3 n = normalize(vNormal);
  // A face turned from the light is in its own shade: it needs no map, and the map's edge
  // would leak light onto it.
  float diffuse = max(dot(n, -uLightDirection), 0.0) * sunlit();
  vec3 colour = vColour.rgb * (uAmbient + uLightColour * diffuse);
#ifdef HAZE
  float t = clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0);
  colour = mix(colour, uFogColour, uFog.z * t * t);
#endif
  fragColour = vec4(colour, vColour.a);
}
)";

void addVertex(std::vector<float>& v, glm::vec3 p, glm::vec3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A unit cube centred on the origin.
void boxMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    const glm::vec3 a = glm::abs(n.x) > 0.5f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 b = glm::cross(n, a);
    const auto base = static_cast<unsigned>(v.size() / 6);
    for (const glm::vec2 c :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      addVertex(v, (n + a * c.x + b * c.y) * 0.5f, n);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// A sphere of diameter 1, its faces wound counter-clockwise seen from outside, as the box's
// are, so the same culling serves both.
template <int kRings, int kSegments>
void sphereMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  for (int r = 0; r <= kRings; ++r) {
    const float phi = static_cast<float>(M_PI) * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2.f * static_cast<float>(M_PI) * static_cast<float>(s) / kSegments;
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
      addVertex(v, n * 0.5f, n);
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto a = static_cast<unsigned>(r * (kSegments + 1) + s);
      const auto b = a + kSegments + 1;
      // The rings at the poles shrink to a point: the half of each quad there has no area,
      // and a software rasteriser would still shade its corners and set it up.
      if (r > 0) idx.insert(idx.end(), {a, a + 1, b});
      if (r < kRings - 1) idx.insert(idx.end(), {a + 1, b + 1, b});
    }
  }
}

// An open cylinder of diameter 1 from y 0 to y 1 (a capsule's caps are spheres).
void cylinderMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  constexpr int kSegments = 18;
  for (int s = 0; s <= kSegments; ++s) {
    const float theta = 2.f * static_cast<float>(M_PI) * static_cast<float>(s) / kSegments;
    const glm::vec3 n(std::cos(theta), 0.f, std::sin(theta));
    addVertex(v, n * 0.5f, n);
    addVertex(v, n * 0.5f + glm::vec3(0, 1, 0), n);
  }
  for (int s = 0; s < kSegments; ++s) {
    const auto a = static_cast<unsigned>(s * 2);
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

// A unit square in the x-z plane.
void planeMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  for (const glm::vec2 c :
       {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
    addVertex(v, glm::vec3(c.x, 0.f, c.y) * 0.5f, {0, 1, 0});
  }
  idx.insert(idx.end(), {0, 1, 2, 0, 2, 3});
}

// A shot's streak: the last few metres of its path, drawn in a colour past white so the light
// and shade of the scene cannot dim it (the fragment's colour saturates).
constexpr float kTracerLength = 3.f;
constexpr float kTracerWidth = 0.035f;
constexpr float kMinTracerPixels = 1.5f;
constexpr glm::vec4 kTracerColour{4.f, 3.2f, 1.2f, 1.f};
constexpr float kReferenceLines = 720.f;

// How far off a surface the light's map is read, in its texels: so many at a light along the
// face, so many more at any light. The filtered read takes the texels around the point, so a
// face's own depth a texel and more away must still lie behind it.
constexpr glm::vec2 kShadowOffsetTexels{1.5f, 0.5f};

// The view shakes a moment as a blast goes off.
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeMetres = 0.12f;
// How little fuse a vanished grenade had left for it to count as blown up.
constexpr float kFuseSlack = 0.25f;

// Closed meshes whose faces turned from the eye can be left out: their matrices must not
// mirror them (see unmirrored). Spheres are as symmetric as boxes.
constexpr std::array kClosedMeshes{ShapeRenderer::kBox, ShapeRenderer::kSeeThroughBox,
                                   ShapeRenderer::kSphere};
// The sphere meshes, finest first, and the width on screen (in pixels) or in the light's map
// (in texels) each is good for: its outline strays from a true sphere's by under
// kOutlinePixels there. Going round, a mesh of n segments strays by r (1 - cos(pi / n)).
constexpr std::array kSphereMeshes{ShapeRenderer::kSphere, ShapeRenderer::kCoarseSphere,
                                   ShapeRenderer::kCoarserSphere, ShapeRenderer::kCoarsestSphere};
constexpr std::array kSphereSegments{18, 9, 6, 4};
// How many frames apart what has settled is taken into the light's resting map.
constexpr int kSettleRedrawFrames = 30;
// The characters before the boxes: they stand in front of the floor and the covers, and a
// pixel the depth test rejects is not shaded.
constexpr std::array kOpaqueSpheres{ShapeRenderer::kSphere, ShapeRenderer::kCoarseSphere,
                                    ShapeRenderer::kCoarserSphere, ShapeRenderer::kCoarsestSphere};
// Blended over the opaque scene and the sky: streaks (a smoke trail's are see-through) and
// the shapes that are not quite opaque.
constexpr std::array kSeeThrough{
    ShapeRenderer::kTracer, ShapeRenderer::kSeeThroughBox, ShapeRenderer::kSeeThroughSphere,
    ShapeRenderer::kSeeThroughCylinder, ShapeRenderer::kSeeThroughPlane};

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
    : bulletView_(std::make_unique<BulletView>()), trails_(std::make_unique<GrenadeTrails>()) {
  // One mix now, so a driver that cannot build the shader says so at once; the others when a
  // frame first needs them, which keeps their compiling off the window's first frame.
  if (!pass(true, false)) {
    broken_ = true;
    return;
  }
  if (!shadowMap_.ok() || !sky_.ok()) {
    error_ = shadowMap_.ok() ? sky_.error() : shadowMap_.error();
    broken_ = true;
    return;
  }

  std::vector<float> v;
  std::vector<unsigned> idx;
  const auto build = [&](Mesh mesh, void (*make)(std::vector<float>&, std::vector<unsigned>&)) {
    v.clear();
    idx.clear();
    make(v, idx);
    upload(mesh, v, idx);
  };
  build(kBox, boxMesh);
  build(kSphere, sphereMesh<12, 18>);
  // Its silhouette strays from the fine one's by under a pixel at the size it is used.
  build(kCoarseSphere, sphereMesh<6, 9>);
  build(kCoarserSphere, sphereMesh<4, 6>);
  build(kCoarsestSphere, sphereMesh<3, 4>);
  build(kCylinder, cylinderMesh);
  build(kPlane, planeMesh);
  build(kTracer, boxMesh);
  build(kSeeThroughBox, boxMesh);
  build(kSeeThroughSphere, sphereMesh<12, 18>);
  build(kSeeThroughCylinder, cylinderMesh);
  build(kSeeThroughPlane, planeMesh);
  build(kGlow, sphereMesh<12, 18>);
  // The light's map draws the same meshes from instance lists of its own.
  for (std::size_t k = 0; k < kCasterKinds; ++k) {
    const MeshBuffers& from = meshes_[kCasterMeshes[k]];
    MeshBuffers& m = casterMeshes_[k];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, from.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, from.indices);
    m.indexCount = from.indexCount;
    instanceAttributes(m);
  }
}

ShapeRenderer::~ShapeRenderer() {
  for (MeshBuffers& m : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (MeshBuffers& m : casterMeshes_) {
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (auto& row : passes_) {
    for (Pass& p : row) {
      if (p.program) glDeleteProgram(p.program);
    }
  }
}

void ShapeRenderer::upload(Mesh mesh, const std::vector<float>& vertices,
                           const std::vector<unsigned>& indices) {
  MeshBuffers& m = meshes_[mesh];
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
               indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<GLsizei>(indices.size());
  instanceAttributes(m);
}

void ShapeRenderer::instanceAttributes(MeshBuffers& m) {
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  for (int col = 0; col < 4; ++col) {
    glEnableVertexAttribArray(2 + col);
    glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(sizeof(glm::vec4) * col));
    glVertexAttribDivisor(2 + col, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(offsetof(Instance, colour)));
  glVertexAttribDivisor(6, 1);
  glBindVertexArray(0);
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
  seenCount_ = 0;
  ridden_ = nullptr;
  trails_->begin();
  const double now = engine.time();
  // Far tracers keep a width the eye can catch.
  const Camera* main = engine.mainCamera();
  const glm::vec3 mainEye = main ? main->transform().position() : glm::vec3(0.f);
  const float mainPixel =
      main ? 2.f * std::tan(glm::radians(main->fieldOfView) * 0.5f) / kReferenceLines : 0.f;
  const auto visit = [this, now, mainEye, mainPixel](GameObject& go) {
    if (const kit::Grenade* grenade = go.getComponent<kit::Grenade>();
        grenade && grenade->enabled() && !grenade->exploded() && seenCount_ < kTrackedGrenades) {
      seen_[seenCount_++] = {grenade, go.transform().position(), grenade->radius,
                             grenade->fuseLeft()};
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
    const glm::vec4 colour =
        glm::vec4(glm::mix(glm::vec3(shape->color), glm::vec3(1.f), shape->flash), shape->color.a);
    // Every shape casts, the see-through ones too; the light's map keeps what stands still.
    const ShadowCasters::Place place = casters_.place(shape, world, s);
    const auto put = [&](Mesh mesh, const glm::mat4& model) {
      instances_[mesh].push_back({model, colour});
      // Tiered by the view once the walk has found it (see below).
      const Mesh inMap = mesh == kSphere ? kCoarseSphere : mesh;
      putCaster(place, casterKind(inMap),
                {mesh == kBox || mesh == kSphere ? unmirrored(model) : model, colour});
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
  collectBlasts(now);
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
    for (const Mesh k : kClosedMeshes) {
      for (Instance& i : instances_[k]) i.model = unmirrored(i.model);
    }
    std::vector<Instance>& spheres = instances_[kSphere];
    std::size_t fine = 0;
    for (const Instance& i : spheres) {
      const Mesh mesh = sphereOnScreen(i.model, seen.position, pixelAngle);
      if (mesh == kSphere) {
        spheres[fine++] = i;
      } else {
        instances_[mesh].push_back(i);
      }
    }
    spheres.resize(fine);
    // A moving sphere's shadow falls beside it, about as far from the eye. What rests keeps
    // the coarse mesh: the resting map outlives this view.
    std::vector<Instance>& casting = moving_[casterKind(kCoarseSphere)];
    std::size_t coarse = 0;
    for (const Instance& i : casting) {
      const Mesh mesh = sphereInMap(i.model, seen.position, pixelAngle);
      if (mesh == kCoarseSphere) {
        casting[coarse++] = i;
      } else {
        moving_[casterKind(mesh)].push_back(i);
      }
    }
    casting.resize(coarse);
  }
}

const ShapeRenderer::Pass* ShapeRenderer::pass(bool shadowed, bool hazy) {
  Pass& p = passes_[shadowed ? 1 : 0][hazy ? 1 : 0];
  if (p.program) return &p;
  if (broken_) return nullptr;
  const std::string defines = std::string("#version 330 core\n") +
                              (shadowed ? "#define SHADOWS\n" : "") +
                              (hazy ? "#define HAZE\n" : "");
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
  return &p;
}

glm::mat4 ShapeRenderer::unmirrored(const glm::mat4& model) {
  if (glm::determinant(glm::mat3(model)) >= 0.f) return model;
  // The unit cube is its own mirror image: turning one axis back covers the same points, with
  // its faces wound outward again.
  glm::mat4 m = model;
  m[0] = -m[0];
  return m;
}

namespace {

// The coarsest sphere mesh good for a sphere `across` pixels wide at its widest.
ShapeRenderer::Mesh sphereFor(float across) {
  for (std::size_t k = kSphereMeshes.size() - 1; k > 0; --k) {
    const float strays =
        across * 0.5f * (1.f - std::cos(static_cast<float>(M_PI) / kSphereSegments[k]));
    if (strays < ShapeRenderer::kOutlinePixels) return kSphereMeshes[k];
  }
  return kSphereMeshes[0];
}

float widest(const glm::mat4& model) {
  return std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                             glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                             glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
}

}  // namespace

ShapeRenderer::Mesh ShapeRenderer::sphereOnScreen(const glm::mat4& model, glm::vec3 eye,
                                                  float pixelAngle) {
  const float distance = glm::length(glm::vec3(model[3]) - eye);
  // Close enough to reach into the near clip plane: it is big on screen.
  if (distance <= widest(model)) return kSphere;
  return sphereFor(widest(model) / (pixelAngle * distance));
}

ShapeRenderer::Mesh ShapeRenderer::sphereInMap(const glm::mat4& model, glm::vec3 eye,
                                               float pixelAngle) {
  const Mesh onScreen = sphereOnScreen(model, eye, pixelAngle);
  return onScreen == kSphere ? kCoarseSphere : onScreen;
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
  for (int k = kBox; k <= kPlane; ++k) {
    moveWhere(instances_[k], instances_[k - kBox + kSeeThroughBox],
              [](const Instance& i) { return i.colour.a < 1.f; });
  }
}

bool ShapeRenderer::riding() const { return bulletView_->riding(); }

void ShapeRenderer::collectBlasts(double now) {
  for (int i = 0; i < grenadeCount_; ++i) {
    const Grenade& g = grenades_[i];
    bool still = false;
    for (int j = 0; j < seenCount_ && !still; ++j) still = seen_[j].id == g.id;
    if (still || g.fuseLeft > kFuseSlack) continue;
    blasts_[nextBlast_] = {g.at, g.radius, now, ++blastCount_};
    nextBlast_ = (nextBlast_ + 1) % kTrackedGrenades;
  }
  grenades_ = seen_;
  grenadeCount_ = seenCount_;

  shake_ = glm::vec3(0.f);
  for (Blast& b : blasts_) {
    if (b.start < 0.0) continue;
    const auto age = static_cast<float>(now - b.start);
    if (age < 0.f || age >= GrenadeBlast::kSeconds) {
      b.start = -1.0;  // done, or left behind by a new scene's clock
      continue;
    }
    GrenadeBlast::collect(b.at, b.radius, age, b.serial, instances_[kTracer], instances_[kGlow]);
    if (age < kShakeSeconds) {
      const float amount = kShakeMetres * (1.f - age / kShakeSeconds);
      shake_ += amount * glm::vec3(std::sin(age * 71.f), std::sin(age * 53.f + 1.f), 0.f);
    }
  }
}

bool ShapeRenderer::outside(Mesh mesh, const glm::mat4& model,
                            const std::array<glm::vec4, 6>& planes) {
  const glm::vec3 mid(0.f, mesh == kCylinder || mesh == kSeeThroughCylinder ? 0.5f : 0.f, 0.f);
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
  const glm::vec3 mid(0.f, mesh == kCylinder ? 0.5f : 0.f, 0.f);
  const glm::vec3 half(0.5f, mesh == kPlane ? 0.f : 0.5f, 0.5f);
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
  const float pad = 3.f / static_cast<float>(ShadowMap::kSize);
  for (std::size_t k = 0; k < kCasterKinds; ++k) {
    const std::size_t a = first[k].size(), b = second ? (*second)[k].size() : 0;
    if (a + b == 0) continue;
    MeshBuffers& m = casterMeshes_[k];
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const std::size_t bytes = (a + b) * sizeof(Instance);
    if (bytes > m.capacity) m.capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(a * sizeof(Instance)),
                    first[k].data());
    if (b) {
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(a * sizeof(Instance)),
                      static_cast<GLsizeiptr>(b * sizeof(Instance)), (*second)[k].data());
    }
    // Boxes and spheres are closed: the faces turned from the light lie behind those turned to
    // it, so leaving them out changes nothing in the map but what the rasteriser fills.
    if (kCasterMeshes[k] != kCylinder && kCasterMeshes[k] != kPlane) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(a + b));
    ++draws;
    if (patches) {
      for (const CasterLists* lists : {&first, second}) {
        if (!lists) continue;
        for (const Instance& i : (*lists)[k]) {
          patches->push_back(patchOf(kCasterMeshes[k], shadowMap_.matrix(), i.model, pad));
        }
      }
    }
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return draws;
}

int ShapeRenderer::drawShadows(glm::vec3 eye, glm::vec3 forward) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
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
  shadowMap_.end(patches_, viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  return draws;
}

int ShapeRenderer::draw(const Camera& camera, float aspect) {
  if (!ok()) return 0;
  const Transform& t = camera.transform();
  const glm::vec3 eye = view ? view->position : t.position();
  const glm::quat turn = view ? view->rotation : t.rotation();
  const float fieldOfView = view ? view->fieldOfView : camera.fieldOfView;
  const glm::mat4 pose = glm::translate(glm::mat4(1.f), eye + turn * shake_) * glm::mat4_cast(turn);
  // The camera looks along +z with y up, as the engine's screen maths assume.
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, camera.nearClip, camera.farClip);
  const glm::mat4 viewProjection = projection * glm::inverse(pose);
  int draws = 0;
  if (shadows) {
    draws += drawShadows(eye, turn * glm::vec3(0, 0, 1));
  } else {
    // Nothing is kept up while they are off: turned on again, the map starts afresh.
    shadowMap_.invalidate();
    shadowStats_ = {};
  }
  const glm::mat4& lightMatrix = shadowMap_.matrix();
  // What lies wholly outside the view is not sent: a software renderer shades every vertex of
  // what it is given on the game's own thread before it can throw a triangle away.
  for (int k = 0; k < kMeshCount; ++k)
    cullOutside(instances_[k], static_cast<Mesh>(k), viewProjection);
  // Every instance list goes up once, after the light's map is under way: the game's thread
  // culls and copies while the rasteriser's fill it.
  for (int k = 0; k < kMeshCount; ++k) {
    const auto& list = instances_[k];
    if (list.empty()) continue;
    const MeshBuffers& m = meshes_[k];
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const std::size_t bytes = list.size() * sizeof(Instance);
    if (bytes > m.capacity) m.capacity = bytes * 2;
    // A fresh store each frame: the driver need not wait for the last frame's draws to finish
    // reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);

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
  const Pass* mix = pass(shadows, atmosphere.open);
  if (!mix) return draws;
  const Pass& p = *mix;
  glUseProgram(p.program);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(p.lightDirection, 1, glm::value_ptr(light.direction));
  glUniform3fv(p.lightColour, 1, glm::value_ptr(light.colour));
  glUniform3fv(p.ambient, 1, glm::value_ptr(light.ambient));
  glUniformMatrix4fv(p.lightMatrix, 1, GL_FALSE, glm::value_ptr(lightMatrix));
  const float texel = shadowArea.texel();
  glUniform2f(p.shadowOffset, texel * kShadowOffsetTexels.x, texel * kShadowOffsetTexels.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  glUniform1i(p.shadowSampler, 0);
  glUniform3fv(p.eye, 1, glm::value_ptr(eye));
  const Atmosphere& a = atmosphere;
  glUniform4f(p.fog, a.fogStart, 1.f / std::max(a.fogEnd - a.fogStart, 1e-3f), a.fogMost, 0.f);
  glUniform3fv(p.fogColour, 1, glm::value_ptr(a.horizon));
  // A closed mesh's faces turned from the eye lie behind its others: shading them first would
  // be wasted. The view's projection turns the winding over, so a face turned to the eye winds
  // clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  draws += drawMeshes(kOpaqueSpheres);
  glDisable(GL_CULL_FACE);
  // An open cylinder shows its inside through its ends.
  draws += drawMeshes(std::array{kCylinder});
  glEnable(GL_CULL_FACE);
  draws += drawMeshes(std::array{kBox});
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  draws += drawMeshes(std::array{kPlane});
  // The sky after the opaque scene, behind it: only the pixels nothing covers are shaded.
  if (atmosphere.open) {
    sky_.draw(glm::inverse(viewProjection), atmosphere.horizon, atmosphere.zenith);
    ++draws;
    glUseProgram(p.program);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draws += drawMeshes(kSeeThrough);
  // See-through, so what lies behind a fireball is drawn first and the fireball keeps no depth.
  glDepthMask(GL_FALSE);
  draws += drawMeshes(std::array{kGlow});
  glDepthMask(GL_TRUE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  return draws;
}

template <std::size_t N>
int ShapeRenderer::drawMeshes(const std::array<Mesh, N>& order) const {
  int draws = 0;
  for (const Mesh k : order) {
    const auto& list = instances_[k];
    if (list.empty()) continue;
    const MeshBuffers& m = meshes_[k];
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
    ++draws;
  }
  glBindVertexArray(0);
  return draws;
}

}  // namespace cp::window
