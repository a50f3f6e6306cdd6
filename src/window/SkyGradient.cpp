/*
 * Paints a vertical colour gradient over the pixels the scene left empty, using one triangle that
 * covers the screen. The constructor links the program and looks up its uniforms once, and draw
 * feeds them on each call. It writes no depth, so solid geometry has to be drawn before it.
 */
#include "window/SkyGradient.h"

#include <glm/gtc/type_ptr.hpp>

#include "window/GlProgram.h"

namespace cp::window {

namespace {

// The view ray's direction is linear across the screen, so the corners' rays interpolate to
// each pixel's exactly: the fragment shader only normalises it.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverse;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 near = uInverse * vec4(p, -1.0, 1.0);
  vec4 far = uInverse * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  // Below the horizon the gradient is the horizon's colour throughout, which the view was
  // cleared to: only the part above it is filled.
  gl_ClipDistance[0] = vRay.y;
  // On the far plane, so the depth test leaves it only where the scene drew nothing.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The exponent below 1 makes the colour change fastest near the horizon: at up = 0.1 the mix is
// already about 0.25 of the way to the zenith.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColour;
void main() {
  float up = clamp(normalize(vRay).y, 0.0, 1.0);
  fragColour = vec4(mix(uHorizon, uZenith, pow(up, 0.6)), 1.0);
}
)";

}  // namespace

SkyGradient::SkyGradient() {
  program_ = linkProgram(kSkyVertex, kSkyFragment, error_);
  if (!program_) return;
  inverse_ = glGetUniformLocation(program_, "uInverse");
  horizon_ = glGetUniformLocation(program_, "uHorizon");
  zenith_ = glGetUniformLocation(program_, "uZenith");
  // The core profile needs a vertex array bound to draw, even one without attributes.
  glGenVertexArrays(1, &vao_);
}

SkyGradient::~SkyGradient() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

void SkyGradient::draw(const glm::mat4& inverseViewProjection, glm::vec3 horizon,
                       glm::vec3 zenith) const {
  if (!program_) return;
  glEnable(GL_DEPTH_TEST);
  // The triangle's depth of 1.0 equals the usual cleared depth, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glEnable(GL_CLIP_DISTANCE0);
  glUseProgram(program_);
  glUniformMatrix4fv(inverse_, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
  glUniform3fv(horizon_, 1, glm::value_ptr(horizon));
  glUniform3fv(zenith_, 1, glm::value_ptr(zenith));
  glBindVertexArray(vao_);
  // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), enclosing the whole viewport.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Left on, it would give undefined clipping in shaders that write no clip distance.
  glDisable(GL_CLIP_DISTANCE0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace cp::window
