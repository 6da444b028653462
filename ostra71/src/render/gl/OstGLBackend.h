// The OpenGL back end: draws every render through the context the window
// layer made current for the video mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/backend/OstBackend.h"

// Null when the current context cannot serve (below OpenGL 3.3, a core
// profile, or a part that would not start), with the reason in error.
std::unique_ptr<OstBackend_i> OstCreateGLBackend(const OstraConfig_t& config, std::string& error);

// The bytes of GL textures and buffers the last OpenGL back end still held
// after its parts let go of everything at DeInit: 0 unless something leaks.
uint64_t OstGLBytesLeftAtDeInit();

// The GL depth texture a render target keeps for its shadow passes
// (OstGLTextures_cl::GetDepth), made on first use; 0 for a texture without
// one and for a back end that is not the OpenGL one. A GLuint.
uint32_t OstGLDepthTexture(OstBackend_i* backend, const OstTextureObject_cl* texture);

// How often the current OpenGL back end built the effects' programs (at its
// start and after each change of the effect libraries); 0 without one.
int OstGLEffectProgramBuilds();

// Whether the back end is the OpenGL one.
bool OstIsGLBackend(const OstBackend_i* backend);
