/*
 * Renders scene depth from a directional light into two textures of equal size and keeps the
 * second one current at low cost. A redraw runs beginResting(), the caller's resting shapes,
 * beginMoving(), the caller's moving shapes, then end(); other frames start at beginMoving(). Both
 * maps share matrix_, so depths and patch rectangles from one are valid in the other until
 * beginResting() replaces it. The patches given to end() are kept and repaired by the next
 * beginMoving(). Failures in building programs or framebuffers show through ok() and error().
 */
#include "window/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/GlProgram.h"

namespace cp::window {

namespace {

// The model matrix fills locations 2 to 5, one column each, matching the instance layout the
// scene's meshes use.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A patch of the resting map copied texel for texel over the read map.
constexpr const char* kPatchVertex = R"(#version 330 core
layout(location = 0) in vec4 aRect;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(mix(aRect.xy, aRect.zw, corner), 0.0, 1.0);
}
)";

// Reads the resting texel at the fragment's own pixel, so it is exact only while both maps have
// the same size and the viewport covers the whole map.
constexpr const char* kPatchFragment = R"(#version 330 core
uniform sampler2D uResting;
void main() { gl_FragDepth = texelFetch(uResting, ivec2(gl_FragCoord.xy), 0).r; }
)";

// Metres from the centre back to the light's viewpoint. With the near plane at 1 and the far at
// 160, the map holds casters from 79 m on the light's side of the centre to 80 m beyond it.
constexpr float kBack = 80.f;

GLuint depthTexture(int size, bool compared, bool soft) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Compared and filtered, a read blends the comparisons of the four texels around the point.
  const GLint filter = compared && soft ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Off the map reads as the farthest depth: lit, with no test in the shader.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1.f, 1.f, 1.f, 1.f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  if (compared) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A read gives 1 (lit) where the point's depth is no greater than the stored one, and 0 behind
    // a caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

GLuint depthTarget(GLuint texture) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // There is no colour attachment, so colour drawing and reading are turned off; desktop GL 3.3
  // may otherwise count the framebuffer incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Zero tells makeMaps() of the failure; the texture stays with the caller.
  if (!complete) {
    glDeleteFramebuffers(1, &framebuffer);
    return 0;
  }
  return framebuffer;
}

}  // namespace

ShadowMap::ShadowMap(int size) : size_(size) {
  program_ = linkProgram(kDepthVertex, kDepthFragment, error_);
  if (!program_) return;
  lightUniform_ = glGetUniformLocation(program_, "uLight");
  patchProgram_ = linkProgram(kPatchVertex, kPatchFragment, error_);
  if (!patchProgram_) {
    glDeleteProgram(program_);
    // ok() tests program_ but not patchProgram_, so clearing it here is what reports this failure.
    program_ = 0;
    return;
  }
  glUseProgram(patchProgram_);
  // Unit 1 must match the GL_TEXTURE1 that beginMoving() binds the resting map to.
  glUniform1i(glGetUniformLocation(patchProgram_, "uResting"), 1);
  glUseProgram(0);
  glGenVertexArrays(1, &patchVao_);
  glBindVertexArray(patchVao_);
  glGenBuffers(1, &patchBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, patchBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
  // One rectangle per instance: the four corners come from gl_VertexID, so no vertex positions are
  // stored.
  glVertexAttribDivisor(0, 1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  makeMaps();
}

bool ShadowMap::makeMaps() {
  texture_ = depthTexture(size_, true, soft_);
  restingTexture_ = depthTexture(size_, false, false);
  framebuffer_ = depthTarget(texture_);
  restingFramebuffer_ = depthTarget(restingTexture_);
  if (!framebuffer_ || !restingFramebuffer_) {
    error_ = "the shadow map's depth target is not complete";
    return false;
  }
  return true;
}

void ShadowMap::deleteMaps() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (restingFramebuffer_) glDeleteFramebuffers(1, &restingFramebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (restingTexture_) glDeleteTextures(1, &restingTexture_);
  // Zeroed names make a second call harmless and keep ok() false until makeMaps() succeeds.
  framebuffer_ = restingFramebuffer_ = texture_ = restingTexture_ = 0;
}

bool ShadowMap::setDetail(int size, bool soft) {
  if (!program_) return false;
  if (size != size_) {
    deleteMaps();
    size_ = size;
    soft_ = soft;
    valid_ = false;
    // Old patches describe content that went with the old textures.
    patches_.clear();
    return makeMaps();
  }
  // Only the filter changes, so the depths stay valid and no redraw is needed. The resting map is
  // read by texelFetch and keeps its nearest filter.
  if (soft != soft_) {
    soft_ = soft;
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GLint filter = soft ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return ok();
}

ShadowMap::~ShadowMap() {
  deleteMaps();
  if (patchBuffer_) glDeleteBuffers(1, &patchBuffer_);
  if (patchVao_) glDeleteVertexArrays(1, &patchVao_);
  if (patchProgram_) glDeleteProgram(patchProgram_);
  if (program_) glDeleteProgram(program_);
}

glm::vec3 ShadowMap::centreFor(glm::vec3 eye, glm::vec3 forward, const Area& area) {
  glm::vec3 flat(forward.x, 0.f, forward.z);
  // Looking straight up or down leaves no horizontal direction to normalise, so +z stands in.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
  return glm::vec3(eye.x, 0.f, eye.z) + flat * area.ahead;
}

glm::mat4 ShadowMap::lightMatrix(glm::vec3 lightDirection, glm::vec3 centre, float reach) {
  const glm::vec3 dir = glm::normalize(lightDirection);
  // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light takes
  // z as up.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(centre - dir * kBack, centre, up);
  return glm::ortho(-reach, reach, -reach, reach, 1.f, kBack * 2.f) * view;
}

bool ShadowMap::covers(glm::vec3 lightDirection, glm::vec3 centre, const Area& area) const {
  if (!valid_ || lightDirection != direction_ || reach_ != area.reach + area.margin) return false;
  // The frame's square, in the map's own units (its reach is 1), lies inside the map's.
  const glm::vec4 at = matrix_ * glm::vec4(centre, 1.f);
  // With reach 32 and margin 14, reach_ is 46 and half about 0.696, leaving 0.304 of the map, or
  // 14 m, for the centre to move along either map axis.
  const float half = area.reach / reach_;
  return std::abs(at.x) + half <= 1.f && std::abs(at.y) + half <= 1.f;
}

void ShadowMap::bindCasterProgram() const {
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size_, size_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Pushed back a little so a lit surface does not shade itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  glUseProgram(program_);
  glUniformMatrix4fv(lightUniform_, 1, GL_FALSE, glm::value_ptr(matrix_));
}

void ShadowMap::beginResting(glm::vec3 lightDirection, glm::vec3 centre, const Area& area) {
  direction_ = lightDirection;
  centre_ = centre;
  reach_ = area.reach + area.margin;
  matrix_ = lightMatrix(lightDirection, centre, reach_);
  glBindFramebuffer(GL_FRAMEBUFFER, restingFramebuffer_);
  // Must come before the clear: glClear obeys the scissor box and the depth mask, both of which
  // this call sets.
  bindCasterProgram();
  glClear(GL_DEPTH_BUFFER_BIT);
  copyDue_ = true;
  valid_ = true;
}

void ShadowMap::beginMoving() {
  if (copyDue_) {
    // The whole resting map becomes the read map's start: a plain copy, no drawing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, restingFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    copyDue_ = false;
    // The full copy has already wiped what these covered, and they were measured with the previous
    // matrix.
    patches_.clear();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (!patches_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size_, size_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Resting depths are often farther than the moving ones they replace, so GL_LESS would reject
    // them. The test itself stays enabled because GL writes no depth without it.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glUseProgram(patchProgram_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, restingTexture_);
    glBindVertexArray(patchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, patchBuffer_);
    const std::size_t bytes = patches_.size() * sizeof(glm::vec4);
    // Growing to twice the need avoids frequent resizing: 10 patches take 160 bytes and reserve
    // 320, enough for 20.
    if (bytes > patchCapacity_) patchCapacity_ = bytes * 2;
    // Respecifying the storage with no data lets the driver hand out fresh memory instead of
    // waiting for draws still using the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(patchCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), patches_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(patches_.size()));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  // Restores the depth test, offset and program that the patch pass changed, ready for the
  // caller's moving shapes.
  bindCasterProgram();
}

void ShadowMap::end(const std::vector<glm::vec4>& patches, int viewportX, int viewportY,
                    int viewportW, int viewportH) {
  // Any moving shape left out of this list would leave its shadow behind until the next full copy.
  patches_.assign(patches.begin(), patches.end());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(viewportX, viewportY, viewportW, viewportH);
}

}  // namespace cp::window
