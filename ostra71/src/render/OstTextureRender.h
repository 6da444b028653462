// Renders into textures. The scene is collected in the game layer, above
// the renderer, so Ostra::Init installs the render that
// OstRenderer_cl::RenderToTexture calls.
#pragma once

#include "render/backend/OstRenderDescription.h"

// Collects what the view's camera sees and has the back end draw it into
// view.target. The view comes with its camera, lens, clip planes, target,
// flags, viewport and surface; the render sets the rest (the depth of
// nesting, the clear colour, the fog and the ambient colour).
using OstTextureSceneRender = void (*)(OstRenderView_t& view);
// Null (as before Init and after DeInit) makes RenderToTexture do nothing.
void OstSetTextureSceneRender(OstTextureSceneRender render);

class OstBaseEntity_cl;

// What casts a shadow in a shadow pass: everything but what draws with a
// "_NoCast" effect (the name compared without case). An entity casts when
// it is visible in mirrors and one of its surfaces (or, without a model,
// the entity's own effect) casts; a surface draws with its effect, -1 being
// the triangles without a surface, which draw with the entity's.
bool OstEffectCastsShadow(int effectId);
bool OstSurfaceCastsShadow(const OstBaseEntity_cl* entity, int surface);
bool OstEntityCastsShadow(const OstBaseEntity_cl* entity);
