/*
 * Renders depth as seen from a directional light into a square texture set up for comparison
 * lookups. The constructor builds the program, texture and framebuffer once; after that
 * lightMatrix() picks the area, begin() binds the target, the caller draws, and end() puts the
 * viewport back. A failed setup leaves ok() false and a reason in error(). The GL context must be
 * current throughout, the destructor included.
 */
#include "window/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/GlProgram.h"

namespace cp::window {

namespace {

// A mat4 attribute takes four locations, so aModel fills 2 to 5; the meshes' vertex arrays must
// use the same numbers.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

ShadowMap::ShadowMap() {
  program_ = linkProgram(kDepthVertex, kDepthFragment, error_);
  if (!program_) return;
  matrix_ = glGetUniformLocation(program_, "uLight");
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // With the compare mode set below, linear filtering blends comparison results, not depths, which
  // softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Off the map reads as the farthest depth: lit, with no test in the shader.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1.f, 1.f, 1.f, 1.f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment, and a draw or read buffer naming one would make the framebuffer
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error_ = "the shadow map's depth target is not complete";
    glDeleteFramebuffers(1, &framebuffer_);
    // Zero makes ok() false and keeps the destructor from deleting it again.
    framebuffer_ = 0;
  }
}

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (program_) glDeleteProgram(program_);
}

glm::mat4 ShadowMap::lightMatrix(glm::vec3 lightDirection, glm::vec3 eye, glm::vec3 forward,
                                 Area area) {
  glm::vec3 flat(forward.x, 0.f, forward.z);
  // Only the heading counts, not the pitch; looking straight up or down leaves none, so +z stands
  // in.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
  const glm::vec3 centre = glm::vec3(eye.x, 0.f, eye.z) + flat * area.ahead;
  const glm::vec3 dir = glm::normalize(lightDirection);
  // lookAt() breaks down when up runs parallel to the view, as under a light from straight
  // overhead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  constexpr float kBack = 80.f;
  // A directional light has no position, so the view stands 80 m back from the centre; depths 1 to
  // 160 then take in casters on both sides of it.
  const glm::mat4 view = glm::lookAt(centre - dir * kBack, centre, up);
  const float r = area.reach;
  return glm::ortho(-r, r, -r, r, 1.f, kBack * 2.f) * view;
}

void ShadowMap::begin(const glm::mat4& lightViewProjection) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // The scissor would also clip the clear, leaving old depths outside its box.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, kSize, kSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Pushed back a little so a lit surface does not shade itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  glUseProgram(program_);
  glUniformMatrix4fv(matrix_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
}

// Scissor, depth test, blending and program stay as begin() left them, so the caller sets its own
// afterwards.
void ShadowMap::end(int viewportX, int viewportY, int viewportW, int viewportH) const {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(viewportX, viewportY, viewportW, viewportH);
}

}  // namespace cp::window
