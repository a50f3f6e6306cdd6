#include "window/ShapeRenderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Shape.h"
#include "platform/engine/TreeWalk.h"

namespace cp::window {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColour;
void main() {
  // Exact for these meshes: their normals lie along the axes the instance scales (or the
  // scale is uniform), so scaling only lengthens them and the fragment shader normalises.
  vNormal = mat3(aModel) * aNormal;
  vColour = aColour;
  gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  // Both faces lit alike: planes and thin boxes are seen from either side.
  float diffuse = abs(dot(n, -uLightDirection));
  fragColour = vec4(vColour.rgb * (uAmbient + uLightColour * diffuse), vColour.a);
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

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

// A sphere of diameter 1.
void sphereMesh(std::vector<float>& v, std::vector<unsigned>& idx) {
  constexpr int kRings = 12, kSegments = 18;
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
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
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

}  // namespace

ShapeRenderer::ShapeRenderer() {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error_);
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error_) : 0;
  if (!vs || !fs) return;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    error_ = "shader program did not link";
    glDeleteProgram(program_);
    program_ = 0;
    return;
  }
  viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  lightDirection_ = glGetUniformLocation(program_, "uLightDirection");
  lightColour_ = glGetUniformLocation(program_, "uLightColour");
  ambient_ = glGetUniformLocation(program_, "uAmbient");

  std::vector<float> v;
  std::vector<unsigned> idx;
  const auto build = [&](Mesh mesh, void (*make)(std::vector<float>&, std::vector<unsigned>&)) {
    v.clear();
    idx.clear();
    make(v, idx);
    upload(mesh, v, idx);
  };
  build(kBox, boxMesh);
  build(kSphere, sphereMesh);
  build(kCylinder, cylinderMesh);
  build(kPlane, planeMesh);
}

ShapeRenderer::~ShapeRenderer() {
  for (MeshBuffers& m : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
  }
  if (program_) glDeleteProgram(program_);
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

void ShapeRenderer::collect(Engine& engine) {
  for (auto& list : instances_) list.clear();
  forEachActive(engine, [this](GameObject& go) {
    const Shape* shape = go.getComponent<Shape>();
    if (!shape || !shape->enabled()) return;
    const glm::mat4 world = go.transform().localToWorldMatrix() * shape->pose;
    const glm::vec3 s = shape->size;
    const glm::vec4 colour =
        glm::vec4(glm::mix(glm::vec3(shape->color), glm::vec3(1.f), shape->flash), shape->color.a);
    switch (shape->kind) {
      case Shape::Kind::Box:
        instances_[kBox].push_back({glm::scale(world, s), colour});
        break;
      case Shape::Kind::Sphere:
        instances_[kSphere].push_back({glm::scale(world, glm::vec3(s.x)), colour});
        break;
      case Shape::Kind::Plane:
        instances_[kPlane].push_back(
            {glm::scale(world, glm::vec3(s.x, 1.f, s.z > 0.f ? s.z : s.x)), colour});
        break;
      case Shape::Kind::Capsule: {
        // Stands on its origin, as characters do: a cylinder between two half-sphere caps.
        const float r = s.x * 0.5f;
        const float body = std::max(0.f, s.y - 2.f * r);
        instances_[kCylinder].push_back(
            {glm::scale(glm::translate(world, {0.f, r, 0.f}), glm::vec3(s.x, body, s.x)), colour});
        for (const float y : {r, r + body}) {
          instances_[kSphere].push_back(
              {glm::scale(glm::translate(world, {0.f, y, 0.f}), glm::vec3(s.x)), colour});
        }
        break;
      }
    }
  });
}

int ShapeRenderer::draw(const Camera& camera, float aspect) const {
  if (!program_) return 0;
  const Transform& t = camera.transform();
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // The camera looks along +z with y up, as the engine's screen maths assume.
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect,
                                                     camera.nearClip, camera.farClip);
  const glm::mat4 viewProjection = projection * glm::inverse(pose);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(lightDirection_, 1, glm::value_ptr(light.direction));
  glUniform3fv(lightColour_, 1, glm::value_ptr(light.colour));
  glUniform3fv(ambient_, 1, glm::value_ptr(light.ambient));
  int draws = 0;
  for (int k = 0; k < kMeshCount; ++k) {
    const auto& list = instances_[k];
    if (list.empty()) continue;
    const MeshBuffers& m = meshes_[k];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const std::size_t bytes = list.size() * sizeof(Instance);
    if (bytes > m.capacity) m.capacity = bytes * 2;
    // A fresh store each frame: the driver need not wait for the last frame's draws to finish
    // reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
    ++draws;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  return draws;
}

}  // namespace cp::window
