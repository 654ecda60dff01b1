// The GL state cache's answers for what it was not told: GL is asked once
// and the answer kept; a forgotten material colour reaches GL again.

#include "client/core/gl_state_cache.h"

#include <gtest/gtest.h>

#include "tests/support/gl_context.h"

namespace {

class GLStateCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    gGL::ForgetState();
  }
  void TearDown() override { gGL::ForgetState(); }
  testing_support::GLContext gl_{8, 8};
};

TEST_F(GLStateCacheTest, WhatItDoesNotKnowItAsksGLOnceAndKeeps) {
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  EXPECT_TRUE(gGL::IsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(gGL::DepthMaskOn());
  EXPECT_EQ(gGL::TextureInUse(), name);
  // Changed behind the cache, the kept answers stand; told, they follow.
  glDisable(GL_CULL_FACE);
  EXPECT_TRUE(gGL::IsEnabled(GL_CULL_FACE));
  gGL::Disable(GL_CULL_FACE);
  EXPECT_TRUE(gGL::KnownOff(GL_CULL_FACE));
  gGL::DepthMask(true);
  EXPECT_TRUE(gGL::DepthMaskOn());
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
}

TEST_F(GLStateCacheTest, AForgottenMaterialColourIsSetAgain) {
  const GLfloat red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  gGL::Material(GL_DIFFUSE, red);
  gGL::Material(GL_SPECULAR, green);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, green);  // as GL_COLOR_MATERIAL writes it
  glMaterialfv(GL_FRONT, GL_SPECULAR, red);
  gGL::ForgetMaterial(GL_DIFFUSE);
  gGL::Material(GL_DIFFUSE, red);
  gGL::Material(GL_SPECULAR, green);  // still known: stopped
  GLfloat diffuse[4] = {}, specular[4] = {};
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  EXPECT_EQ(diffuse[0], 1.0f);
  EXPECT_EQ(diffuse[1], 0.0f);
  EXPECT_EQ(specular[0], 1.0f);
}

}  // namespace
