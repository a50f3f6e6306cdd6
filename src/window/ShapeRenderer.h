#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/Gl.h"
#include "window/GraphicsQuality.h"
#include "window/InstancedMesh.h"
#include "window/ShadowCasters.h"
#include "window/ShadowMap.h"
#include "window/ShapeInstance.h"
#include "window/SkyGradient.h"

namespace cp {
class Camera;
class Engine;
class Shape;
}  // namespace cp

namespace cp::kit {
class Projectile;
}

namespace cp::window {

class BulletMarks;
class BulletView;
struct FrameScene;
class GrenadeTrails;
class SurfaceTextures;

// Draws every active Shape of the scene from a camera: one instanced draw per mesh kind (box,
// sphere, cylinder, plane; a capsule is a cylinder and two spheres), one directional light,
// ambient light and depth. The instance lists are kept between frames, so a frame allocates
// nothing once they have grown to the scene's size.
class ShapeRenderer {
 public:
  // kTracer: shots' streaks (boxes) and kGlow: see-through spheres (blasts) light themselves
  // and cast no shadow; the glow is drawn last. What collect put in the shape lists that is not
  // quite opaque it moves to their kSeeThrough lists, blended over what the opaque ones left.
  // The kSurfaced lists hold the boxes and planes with a surface's texture on them: only they
  // pay for reading it.
  enum Mesh {
    kBox,
    kSurfacedBox,
    kSphere,
    // Spheres too small on screen for the finer meshes' facets to show, coarser the smaller.
    kCoarseSphere,
    kCoarserSphere,
    kCoarsestSphere,
    kCylinder,
    // Cylinders too thin on screen for the finer meshes' facets to show (arms, distant legs).
    kCoarseCylinder,
    kCoarsestCylinder,
    kPlane,
    kSurfacedPlane,
    kTracer,
    kSeeThroughBox,
    kSeeThroughSphere,
    kSeeThroughCylinder,
    kSeeThroughPlane,
    kGlow,
    kMeshCount
  };
  using Instance = MeshInstance;
  struct Light {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.f, 0.35f));  // where it shines to
    glm::vec3 colour{1.f, 0.97f, 0.9f};
    glm::vec3 ambient{0.38f, 0.4f, 0.45f};
  };

  // A mission's open air: a sky behind everything and a haze that thickens with distance
  // (between fogStart and fogEnd metres, up to fogMost) towards the sky's horizon colour.
  struct Atmosphere {
    bool open = false;  // off: the plain background, no haze (the menus' studio)
    glm::vec3 background{0.15f, 0.18f, 0.24f};
    glm::vec3 horizon{0.74f, 0.81f, 0.88f};
    glm::vec3 zenith{0.32f, 0.5f, 0.78f};
    float fogStart = 40.f;
    float fogEnd = 240.f;
    float fogMost = 0.8f;
  };

  using View = window::View;

  ShapeRenderer();
  ~ShapeRenderer();
  ShapeRenderer(const ShapeRenderer&) = delete;
  ShapeRenderer& operator=(const ShapeRenderer&) = delete;

  bool ok() const { return !broken_; }
  const std::string& error() const { return error_; }

  // Gathers the shapes of every active object (this frame's instance lists), the tracers of the
  // shots in flight and the fire and smoke of the blasts the kit logged.
  void collect(Engine& engine, const FrameScene& scene);
  // Draws what collect gathered into `viewport` (x, y, width, height, counted from the window's
  // bottom left as OpenGL does), which the caller has set as the viewport and scissor box,
  // clearing it first; returns the draw calls made. It is passed, not asked of OpenGL: asking
  // makes a threaded driver stop and catch up.
  int draw(const Camera& camera, glm::ivec4 viewport);
  std::size_t instanceCount(Mesh mesh) const { return instances_[mesh].size(); }
  // Whether the view rides the kill shot this frame (see view).
  bool riding() const;
  // The sphere mesh an instance is drawn with, seen from `eye` with `pixelAngle` radians a
  // pixel: the coarsest whose outline strays from a true sphere's by under kOutlinePixels.
  static constexpr float kOutlinePixels = 0.75f;
  static Mesh sphereOnScreen(const glm::mat4& model, glm::vec3 eye, float pixelAngle);
  // The mesh a moving sphere is drawn into the light's map with: its shadow falls beside it and
  // looks as large, so the same, but never the fine one (the map's texels are coarser still).
  static Mesh sphereInMap(const glm::mat4& model, glm::vec3 eye, float pixelAngle);
  // The same for a cylinder (the unit tube standing from y 0 to 1), by how wide it is across.
  static Mesh cylinderOnScreen(const glm::mat4& model, glm::vec3 eye, float pixelAngle);
  static Mesh cylinderInMap(const glm::mat4& model, glm::vec3 eye, float pixelAngle);
  // Whether a shape placed by `world` casts into a map of `texel` metres a texel: not when it is
  // thinner than that on two sides (a sniper's laser, a shot in flight), whose shadow would
  // be a dotted line.
  static bool castsShadow(const Shape& shape, const glm::mat4& world, float texel);
  // A box instance's matrix covering the same points without a mirror in it: the faces turned
  // from the eye or the light are left out by their winding, and a mirror turns it over.
  static glm::mat4 unmirrored(const glm::mat4& model);
  static glm::mat4 streak(glm::vec3 from, glm::vec3 to, float width) {
    return window::streak(from, to, width);
  }
  // The light-space rectangle (x0, y0, x1, y1 in -1..1) a unit mesh of `mesh` placed by `model`
  // covers in a map seen through `light`, `pad` more to each side.
  static glm::vec4 patchOf(Mesh mesh, const glm::mat4& light, const glm::mat4& model, float pad);
  // The inward planes of a view's clip volume in world space, and whether a unit mesh of `mesh`
  // placed by `model` lies wholly outside them.
  static std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& viewProjection);
  static bool outside(Mesh mesh, const glm::mat4& model, const std::array<glm::vec4, 6>& planes);

  // What the light's map drew last frame: its resting shapes redrawn (0 or 1), and the shapes
  // drawn over it as they move.
  struct ShadowStats {
    int redraws = 0;
    std::size_t moving = 0;
  };
  const ShadowStats& shadowStats() const { return shadowStats_; }
  // What the last draw drew with: the light's map's texels a side, the surfaces' squares' (0
  // while none has been shown).
  int shadowMapSize() const { return shadowMap_.size(); }
  int surfaceTextureSize() const;

  Light light;
  Atmosphere atmosphere;
  bool shadows = true;  // the light's shadow map; off for slow machines
  ShadowMap::Area shadowArea = ShadowMap::kMission;  // what the map covers around the eye
  // How finely the shadows and the surfaces are drawn; a change takes effect on the next draw.
  GraphicsDetail detail;
  // Set by collect while the view rides a shot (BulletView): the frame is drawn from here, not
  // from the camera.
  std::optional<View> view;

 private:
  // After the walk: what the effects add, the view it is seen from (a ridden shot's, or the
  // camera's), and the lists sorted and tiered for that view.
  void collectEffectsAndView(Engine& engine);
  // How a draw's meshes are lit: kRound's normals turn across a face (spheres, cylinders) and
  // are lit per pixel; kFlat's faces are flat (boxes, planes, streaks) and lit once a vertex;
  // kSurfaced is kFlat with a surface's texture and the darkening at a box's foot.
  enum Look { kRound, kFlat, kSurfaced, kLooks };
  // One compiled mix of the scene's shader (a look, with or without the shadow map, the haze).
  struct Pass {
    GLuint program = 0;
    GLint viewProjection = -1, lightDirection = -1, lightColour = -1, ambient = -1,
          lightMatrix = -1, shadowOffset = -1, shadowSampler = -1, eye = -1, fog = -1,
          fogColour = -1, tilesPerMetre = -1, surfaceSampler = -1;
  };
  // What every pass of a frame is given.
  struct FrameUniforms {
    glm::mat4 viewProjection{1.f};
    glm::vec3 eye{0.f};
    float shadowTexel = 0.f;
    bool shadowed = false;
  };
  template <std::size_t N>
  int drawMeshes(const std::array<Mesh, N>& order) const;
  // Binds the look's mix for this frame; false (error says why) when it cannot be built.
  bool use(Look look);
  // The meshes the light's map is drawn with, and their instances by where they rest.
  static constexpr std::array kCasterMeshes{
      kBox,  kCoarseSphere, kCoarserSphere, kCoarsestSphere, kCoarseCylinder, kCoarsestCylinder,
      kPlane};
  static constexpr std::size_t kCasterKinds = kCasterMeshes.size();
  using CasterLists = std::array<std::vector<Instance>, kCasterKinds>;
  static std::size_t casterKind(Mesh mesh);
  void putCaster(ShadowCasters::Place place, std::size_t kind, const Instance& instance);
  // Draws the lists into the bound map; with `patches`, also notes the rectangles they cover.
  int drawCasters(const CasterLists& first, const CasterLists* second,
                  std::vector<glm::vec4>* patches);
  int drawShadows(glm::vec3 eye, glm::vec3 forward, glm::ivec4 viewport);
  static void sortNearestFirst(std::vector<Instance>& list, glm::vec3 eye);
  static void cullOutside(std::vector<Instance>& list, Mesh mesh, const glm::mat4& viewProjection);
  // Moves the opaque lists' instances that are not quite opaque to their kSeeThrough lists.
  void separateSeeThrough();
  // Moves each instance of `list` to the list of the mesh `tier` picks for it (itself or a
  // coarser one), keeping the order.
  template <typename Tier>
  static void spreadByTier(std::vector<Instance>* lists, std::size_t from, Tier tier);
  // The surfaces' textures as `detail` asks for them, made when first needed; null when they
  // cannot be made (the dressed shapes are then drawn in their plain colours).
  const SurfaceTextures* surfaces();

  // The mix, compiled when first asked for; null once one has failed (error says why).
  const Pass* pass(Look look, bool shadowed, bool hazy);
  std::array<std::array<std::array<Pass, 2>, 2>, kLooks> passes_{};  // [look][shadows][haze]
  bool broken_ = false;
  ShadowMap shadowMap_;
  SkyGradient sky_;
  std::array<InstancedMesh, kMeshCount> meshes_;
  std::array<InstancedMesh, kCasterKinds> casterMeshes_;
  ShadowCasters casters_;
  CasterLists resting_, settled_, moving_;
  std::vector<glm::vec4> patches_;
  int framesSinceRedraw_ = 0;
  ShadowStats shadowStats_;
  std::array<std::vector<Instance>, kMeshCount> instances_;
  const kit::Projectile* ridden_ = nullptr;  // this frame's
  FrameUniforms frame_;
  const Pass* current_ = nullptr;  // the pass bound in this draw
  std::unique_ptr<BulletView> bulletView_;
  std::unique_ptr<BulletMarks> marks_;
  std::unique_ptr<GrenadeTrails> trails_;
  std::unique_ptr<SurfaceTextures> surfaces_;
  // Textures that could not be made are not tried again at the same size.
  bool surfacesFailed_ = false;
  int failedSize_ = 0;
  std::array<float, 8> tilesPerMetre_{};  // by texture layer
  glm::vec3 shake_{0.f};  // the view's own jolt, camera-local; the game's camera stays put
  std::string error_;
};

}  // namespace cp::window
