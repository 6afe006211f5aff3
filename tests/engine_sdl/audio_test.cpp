// Sound through SDL2_mixer on the dummy audio driver: played sounds are still recorded, and
// neither a missing file nor a missing device stops the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_audio.h"
#include "engine/services/file_utils.h"
#include "tests/support/scoped_env.h"

using engine::SdlAudioEngine;
namespace fs = std::filesystem;

namespace {

using test::ScopedEnv;

// A tenth of a second of silence as a 16-bit mono WAV.
void writeWav(const fs::path& p) {
  const uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16(0);
}

}  // namespace

TEST(SdlAudio, PlaysAndRecordsEffectsAndCopesWithMissingFiles) {
  const fs::path dir = fs::temp_directory_path() / ("quindle_audio_" + std::to_string(getpid()));
  fs::create_directories(dir);
  writeWav(dir / "click.wav");
  engine::FileUtils::instance().addSearchPath(dir.string(), true);
  {
    SdlAudioEngine audio;
    // The device opens on first use, not when the engine is made (the first frame comes first).
    EXPECT_FALSE(audio.hasDevice());
    audio.preloadEffect("click.wav");
    EXPECT_TRUE(audio.hasDevice());
    audio.preloadBackgroundMusic("no_such_music.mp3");
    audio.playEffect("click.wav");
    audio.playEffect("no_such_sound.mp3");
    audio.playEffect("click.wav");
    audio.pauseAll();
    audio.resumeAll();
    audio.stopAllEffects();
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"click.wav", "no_such_sound.mp3", "click.wav"}));
  }
  std::vector<std::string> paths = engine::FileUtils::instance().searchPaths();
  std::erase(paths, dir.string());
  engine::FileUtils::instance().setSearchPaths(paths);
  fs::remove_all(dir);
}

TEST(SdlAudio, WithoutADeviceItStaysSilentAndStillRecords) {
  ScopedEnv env("SDL_AUDIODRIVER", "quindle-no-such-driver");
  SdlAudioEngine audio;
  EXPECT_FALSE(audio.hasDevice());
  audio.preloadEffect("sfx_btn_click.mp3");
  audio.playEffect("sfx_btn_click.mp3");
  audio.pauseAll();
  audio.stopAllEffects();
  EXPECT_EQ(audio.played(), (std::vector<std::string>{"sfx_btn_click.mp3"}));
}
