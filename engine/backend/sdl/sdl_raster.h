#pragma once
// Draws a quad straight into an ARGB8888 surface: any affine transform, nearest texel, tint,
// opacity, normal or additive blending, in one pass. The offscreen canvas uses it because
// SDL's software renderer is slow for anything but unmodulated upright copies.

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl {

// `src` is an ARGB8888 picture or null for a solid colour; `clip` is in pixels of `dst`.
void rasterQuad(SDL_Surface* dst, const SDL_Rect& clip, const Quad& q, float scale, const SDL_Surface* src);

}  // namespace engine::sdl
