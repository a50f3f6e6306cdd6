#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "window/Gl.h"
#include "window/ShapeInstance.h"

namespace cp::window {

// A unit mesh as it goes up: per vertex a position and a normal (locations 0 and 1), and the
// triangles as indices into them.
struct MeshData {
  std::vector<float> vertices;  // x, y, z, nx, ny, nz a vertex
  std::vector<unsigned> indices;

  // A unit cube about the origin, four corners a face, wound counter-clockwise from outside.
  static MeshData box();
  // A sphere of diameter 1 about the origin, wound as the box is.
  static MeshData sphere(int rings, int segments);
  // An open tube of diameter 1 from y 0 to y 1.
  static MeshData cylinder(int segments);
  // A unit square in the x-z plane, facing +y.
  static MeshData plane();
};

// One mesh drawn many times in one call, each copy placed, coloured and dressed by an instance:
// how every shape of the scene, and the benchmark's yardstick of cubes, are drawn. Owns its
// buffers; made and used with the context current.
class InstancedMesh {
 public:
  InstancedMesh() = default;
  ~InstancedMesh();
  InstancedMesh(const InstancedMesh&) = delete;
  InstancedMesh& operator=(const InstancedMesh&) = delete;

  void upload(const MeshData& mesh);
  // The same vertices as `other`'s, with instances of its own: the light's map draws the
  // scene's meshes from lists of its own.
  void share(const InstancedMesh& other);
  // This frame's instances, `first` then `second`: a fresh store each time, so the driver need
  // not wait for the last frame's draws to finish reading the old one. Grows, never shrinks.
  void fill(const MeshInstance* first, std::size_t firstCount, const MeshInstance* second = nullptr,
            std::size_t secondCount = 0);
  void fill(const std::vector<MeshInstance>& list) { fill(list.data(), list.size()); }
  // Draws the first `count` instances of the last fill.
  void draw(std::size_t count) const;
  GLsizei indexCount() const { return indexCount_; }

 private:
  void makeArray(GLuint vertices, GLuint indices);

  GLuint vao_ = 0, vertices_ = 0, indices_ = 0, instances_ = 0;
  bool ownsVertices_ = false;
  GLsizei indexCount_ = 0;
  std::size_t capacity_ = 0;  // bytes
};

}  // namespace cp::window
