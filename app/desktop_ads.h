#pragma once
// The desktop's ad networks: the stand-ins of plugins/ads.h, each on or off as the settings of
// the build say.

#include "app/build_settings.h"

void connectDesktopAds(const BuildSettings& settings);
