/*
 * Gives six register functions empty bodies, so calling them adds nothing to the registry.
 */
#include "tools/assetgen/painters.h"
namespace gen {
void registerBackgrounds(Registry&) {}
void registerUi(Registry&) {}
void registerScreens(Registry&) {}
void registerFlags(Registry&) {}
void registerParticles(Registry&) {}
void registerSounds(Registry&) {}
}
