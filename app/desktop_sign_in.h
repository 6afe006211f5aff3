#pragma once
// The desktop's sign-in services: the stand-ins of plugins/social.h given the test identities of
// the settings of the build, remembering their sign-ins in the data folder, and Google sign-in
// reached through the platform as on Android (its results come back through the platform's two
// sign-in callbacks).

#include <filesystem>

#include "app/build_settings.h"
#include "platform/extras_impl_desktop.h"

// Sets the identities, reads what was remembered (empty dataDir: nothing is) and fills the
// Google sign-in hooks of `config`, to be given to ExtrasImplDesktop.
void connectDesktopSignIn(const BuildSettings& settings, const std::filesystem::path& dataDir,
                          ExtrasDesktopConfig& config);
