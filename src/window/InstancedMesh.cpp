/*
 * Builds unit shapes as interleaved vertex and index lists, and draws many copies of one in a
 * single instanced OpenGL call. A mesh gets its vertices from upload or borrows another's through
 * share; both end in makeArray, which ties the vertex, index and instance buffers to one vertex
 * array. Each frame fill then streams the instance records and draw issues the copies, in that
 * order.
 */
#include "window/InstancedMesh.h"

#include <cmath>

namespace cp::window {

namespace {

// Six floats a vertex, position then normal: box divides by six to count vertices, and the strides
// in makeArray rely on the same layout.
void addVertex(std::vector<float>& v, glm::vec3 p, glm::vec3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

constexpr auto kPi = static_cast<float>(M_PI);

}  // namespace

MeshData MeshData::box() {
  MeshData m;
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // An axis lying in the face; with b = n x a, a x b gives n back, so the corners run
    // counter-clockwise from outside. For n = (1, 0, 0), a is (0, 1, 0) and b is (0, 0, 1).
    const glm::vec3 a = glm::abs(n.x) > 0.5f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 b = glm::cross(n, a);
    const auto base = static_cast<unsigned>(m.vertices.size() / 6);
    for (const glm::vec2 c :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      addVertex(m.vertices, (n + a * c.x + b * c.y) * 0.5f, n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

MeshData MeshData::sphere(int rings, int segments) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    // The seam's column is stored twice, so s + 1 never has to wrap.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
      addVertex(m.vertices, n * 0.5f, n);
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<unsigned>(r * (segments + 1) + s);
      // The vertex straight below a in the next ring: with 8 segments a row holds 9 vertices, so r
      // = 1, s = 2 gives a = 11 and b = 20.
      const auto b = a + static_cast<unsigned>(segments) + 1;
      // The rings at the poles shrink to a point: the half of each quad there has no area,
      // and a software rasteriser would still shade its corners and set it up.
      if (r > 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
      if (r < rings - 1) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
    }
  }
  return m;
}

MeshData MeshData::cylinder(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const glm::vec3 n(std::cos(theta), 0.f, std::sin(theta));
    addVertex(m.vertices, n * 0.5f, n);
    addVertex(m.vertices, n * 0.5f + glm::vec3(0, 1, 0), n);
  }
  for (int s = 0; s < segments; ++s) {
    // Vertices alternate foot and top: a and a + 1 are one upright edge, a + 2 and a + 3 the next.
    const auto a = static_cast<unsigned>(s * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  return m;
}

MeshData MeshData::plane() {
  MeshData m;
  for (const glm::vec2 c :
       {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
    addVertex(m.vertices, glm::vec3(c.x, 0.f, c.y) * 0.5f, {0, 1, 0});
  }
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

InstancedMesh::~InstancedMesh() {
  // Borrowed vertex and index buffers belong to the mesh that uploaded them, and deleting them
  // here would take them from it.
  if (ownsVertices_) {
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
  }
  if (instances_) glDeleteBuffers(1, &instances_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void InstancedMesh::upload(const MeshData& mesh) {
  GLuint buffers[2] = {};
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ownsVertices_ = true;
  indexCount_ = static_cast<GLsizei>(mesh.indices.size());
  makeArray(buffers[0], buffers[1]);
}

// Copies the handles and index count as they stand, so the other mesh must already be uploaded.
void InstancedMesh::share(const InstancedMesh& other) {
  ownsVertices_ = false;
  indexCount_ = other.indexCount_;
  makeArray(other.vertices_, other.indices_);
}

void InstancedMesh::makeArray(GLuint vertices, GLuint indices) {
  vertices_ = vertices;
  indices_ = indices;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // An attribute pointer captures whichever buffer is bound here when it is set: the mesh's for
  // locations 0 and 1, the instance buffer for 2 to 7.
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Locations 2 to 5 read four vec4s at bytes 0, 16, 32 and 48, so MeshInstance must begin with
  // those sixteen floats. The divisor of 1 steps them once per copy, not per vertex.
  for (int col = 0; col < 4; ++col) {
    glEnableVertexAttribArray(2 + col);
    glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(sizeof(glm::vec4) * col));
    glVertexAttribDivisor(2 + col, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<void*>(offsetof(MeshInstance, colour)));
  glVertexAttribDivisor(6, 1);
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<void*>(offsetof(MeshInstance, surface)));
  glVertexAttribDivisor(7, 1);
  // The array is released with its index buffer still bound, since that binding is part of its
  // state and draw depends on it.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstancedMesh::fill(const MeshInstance* first, std::size_t firstCount,
                         const MeshInstance* second, std::size_t secondCount) {
  const std::size_t a = firstCount * sizeof(MeshInstance), b = secondCount * sizeof(MeshInstance);
  if (a + b == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Doubling leaves headroom: a first fill of 1000 bytes reserves 2000, and a later one of 1500
  // keeps that size. The buffer's name stays the same, so the vertex array remains valid.
  if (a + b > capacity_) capacity_ = (a + b) * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (a) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(a), first);
  if (b) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(a), static_cast<GLsizeiptr>(b), second);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstancedMesh::draw(std::size_t count) const {
  if (count == 0) return;
  glBindVertexArray(vao_);
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
}

}  // namespace cp::window
