#pragma once
// Small vector symbols used on buttons, badges and tutorial pages, drawn centred on (cx, cy)
// within a square of `size`, in one colour.

#include "tools/assetgen/canvas.h"

#include <string_view>

namespace gen {

enum class Symbol {
  None, Gear, Trophy, Bulb, Undo, Cards, Save, Cart, Play, Share, Close, Check, Arrow, Bolt, Video,
  Person, Door, Star, Clock, Moves, Medal, Crown, Calendar, Bell, Speaker, Globe, Question
};

void drawSymbol(cairo_t* cr, Symbol s, double cx, double cy, double size, Rgb color);

}  // namespace gen
