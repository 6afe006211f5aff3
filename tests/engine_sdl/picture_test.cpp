// Pictures through the window backend's loader: files that hung SDL_image, made it allocate
// tens of gigabytes or were decoded as whatever their content claimed never reach a decoder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/services/file_utils.h"
#include "engine/services/texture_cache.h"

namespace engine {
namespace {

// Each test gets a fresh headless backend and sees the fixture folder as its one search path.
// FileUtils is shared by the whole process, so the earlier paths are kept and put back for the
// tests that follow.
class SdlPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPaths_ = FileUtils::instance().searchPaths();
    FileUtils::instance().setSearchPaths({QUINDLE_PICTURE_FIXTURES});
    SdlBackend::installHeadless();
  }
  void TearDown() override {
    SdlBackend::shutdown();
    FileUtils::instance().setSearchPaths(savedPaths_);
  }
  std::vector<std::string> savedPaths_;
};

TEST_F(SdlPictures, BadFilesAreRefusedBeforeDecodingAndNamed) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"truncated_bkgd.png", "cut short"},
      {"xcf_header.png", "not a PNG or JPEG"},
      {"bmp_named.png", "not a PNG or JPEG"},
  };
  // Standard error is captured afresh for each file, so a reason found there belongs to this file
  // and not to the one before.
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    Texture* tex = TextureCache::instance().addImage(c.file);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A refused file still yields a Texture object, so callers tell failure by isValid() and not
    // by a null pointer.
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->isValid()) << c.file;
    // The name is looked for with its quotes, as the message prints it, for example
    // "bmp_named.png".
    EXPECT_NE(err.find(std::string("\"") + c.file + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST_F(SdlPictures, GoodFilesDecodeAsTheFormatTheCheckFound) {
  // Both fixtures are 4 by 3 pixels; unequal sides would expose a swapped width and height.
  for (const char* name : {"good.png", "good.jpg"}) {
    Texture* tex = TextureCache::instance().addImage(name);
    ASSERT_TRUE(tex->isValid()) << name;
    EXPECT_EQ(tex->getWidth(), 4);
    EXPECT_EQ(tex->getHeight(), 3);
    EXPECT_NE(tex->backendData(), nullptr) << name << " has pixels, not only a size";
  }
}

}  // namespace
}  // namespace engine
