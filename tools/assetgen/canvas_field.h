/*
 * Samples the colour function once per cell into a small image, then lets cairo stretch that image
 * over the target with bilinear filtering.
 */
#pragma once
// paintField, kept apart from canvas.h so the header stays short.

#include <algorithm>
#include <cmath>

namespace gen {

template <typename F>
void paintField(cairo_t* cr, int width, int height, int cell, F colorAt) {
  // Rounds up and adds one sample so the far edge has a neighbour to blend with: width 100 with
  // cell 8 gives 14 columns.
  const int gw = (width + cell - 1) / cell + 1;
  const int gh = (height + cell - 1) / cell + 1;
  cairo_surface_t* grid = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gw, gh);
  unsigned char* data = cairo_image_surface_get_data(grid);
  const int stride = cairo_image_surface_get_stride(grid);
  auto channel = [](double v) {
    return static_cast<unsigned>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
  };
  for (int y = 0; y < gh; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < gw; ++x) {
      const Rgb c = colorAt(x * cell, y * cell);
      const double a = std::clamp(c.a, 0.0, 1.0);
      // ARGB32 stores premultiplied colour, so each channel is multiplied by alpha before packing.
      row[x] = (channel(a) << 24) | (channel(c.r * a) << 16) | (channel(c.g * a) << 8) |
               channel(c.b * a);
    }
  }
  cairo_surface_mark_dirty(grid);
  cairo_save(cr);
  cairo_scale(cr, cell, cell);
  cairo_set_source_surface(cr, grid, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Padding repeats the border samples, so edges do not fade to transparent.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, static_cast<double>(width) / cell, static_cast<double>(height) / cell);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(grid);
}

}  // namespace gen
