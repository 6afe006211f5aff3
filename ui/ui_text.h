#pragma once
// Labels in the game's UI style ("Roboto-Medium.ttf").

#include <memory>
#include <string>

#include "engine/core/node.h"

std::unique_ptr<engine::Node> makeUiLabel(const std::string& text, float size, engine::Color3B color);
