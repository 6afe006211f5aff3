/*
 * Looks up the pip centres of a card face in a constant table whose row number is the rank itself,
 * with an empty row 0 to keep the two aligned.
 */
#include "card_layout/card_layout.h"

#include <array>
#include <vector>

namespace card_layout {

namespace {
// Rows 1 to 10. The nine's centre pip sits at x 45, one unit left of the column.
const std::array<std::vector<PipPoint>, 11> kPips = {{
    {},
    {{46, 71}},
    {{46, 111}, {46, 31}},
    {{46, 116}, {46, 71}, {46, 26}},
    {{28, 116}, {64, 116}, {28, 26}, {64, 26}},
    {{28, 116}, {64, 116}, {46, 71}, {28, 26}, {64, 26}},
    {{28, 116}, {64, 116}, {28, 71}, {64, 71}, {28, 26}, {64, 26}},
    {{28, 116}, {64, 116}, {46, 93}, {28, 71}, {64, 71}, {28, 26}, {64, 26}},
    {{28, 116}, {64, 116}, {46, 93}, {28, 71}, {64, 71}, {46, 49}, {28, 26}, {64, 26}},
    {{28, 116}, {64, 116}, {28, 88}, {64, 88}, {28, 54}, {64, 54}, {28, 26}, {64, 26}, {45, 71}},
    {{28, 116}, {64, 116}, {28, 88}, {64, 88}, {28, 54}, {64, 54}, {28, 26}, {64, 26}, {46, 101}, {46, 41}},
}};
}  // namespace

std::span<const PipPoint> classicPips(int rank) {
  // Keeps the index inside the table's 11 rows: rank 0 or 11 gives an empty span.
  if (rank < 1 || rank > 10) return {};
  // The span points into the static table and owns nothing.
  return kPips[size_t(rank)];
}

}  // namespace card_layout
