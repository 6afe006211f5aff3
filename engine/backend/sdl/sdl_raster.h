#pragma once
// Draws straight into an ARGB8888 surface: quads under any affine transform (nearest texel),
// one-to-one copies and fills, with tint, opacity and normal or additive blending. What a pixel
// gets never depends on the clip, so a part of a frame redraws to the pixels of the whole.

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl {

// `src` is an ARGB8888 picture or null for a solid colour; `clip` is in pixels of `dst`.
void rasterQuad(SDL_Surface* dst, const SDL_Rect& clip, const Quad& q, float scale, const SDL_Surface* src);

// Copies the `from` part of `src` one to one with its top left at (x, y), tinted, faded and
// blended as rasterQuad does.
// `runs`, when given, are those of `src`: their pixels are copied without blending.
void rasterCopy(SDL_Surface* dst, const SDL_Rect& clip, int x, int y, const SDL_Surface* src, const SDL_Rect& from,
                Color4B color, BlendMode blend, const OpaqueRuns* runs = nullptr);

// Fills `rect` with a colour, blended unless it is opaque.
void rasterFill(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Rect& rect, Color4B color, BlendMode blend);

}  // namespace engine::sdl
