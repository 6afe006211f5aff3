// Pictures are checked whole before a decoder sees them. The fixtures are files that hung or
// exhausted the decoders, or that a decoder guessing by content would have taken.

#include "engine/services/image_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened leaves `in`
// failed, so the check names it, but the check does not stop the test: the caller goes on with an
// empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QUINDLE_PICTURE_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  EXPECT_TRUE(in) << name;
  return out.str();
}

// Writes the most significant byte first, as PNG stores its numbers: 0x1000 becomes 00 00 10 00.
// It overwrites four bytes in place, so `s` must already reach at least to `at + 4`.
void putBe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

std::string describe(const PictureCheck& c) { return c.info ? "accepted" : "refused: " + c.error; }

TEST(PictureCheck, FixturesAreJudgedByTheirContent) {
  struct Case {
    const char* file;
    std::optional<PictureFormat> format;  // nothing: refused
    const char* error;
  };
  const Case cases[] = {
      {"good.png", PictureFormat::Png, ""},
      {"good.jpg", PictureFormat::Jpeg, ""},
      // libpng re-read the cut bKGD chunk for ever through SDL_image.
      {"truncated_bkgd.png", std::nullopt, "cut short (bKGD)"},
      // SDL_image took it for XCF by its content and asked for 23 GB.
      {"xcf_header.png", std::nullopt, "not a PNG or JPEG"},
      {"bmp_named.png", std::nullopt, "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    const PictureCheck r = checkPicture(fixture(c.file));
    if (!c.format) {
      EXPECT_FALSE(r.info) << c.file;
      // The expected text need only occur somewhere in the message, so the wording around it may
      // change freely.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.file << ": " << r.error;
      continue;
    }
    ASSERT_TRUE(r.info) << c.file << ": " << r.error;
    EXPECT_EQ(r.info->format, *c.format) << c.file;
    EXPECT_EQ(r.info->width, 4) << c.file;
    EXPECT_EQ(r.info->height, 3) << c.file;
  }
}

TEST(PictureCheck, EveryCutCopyIsRefused) {
  for (const char* name : {"good.png", "good.jpg"}) {
    const std::string whole = fixture(name);
    // `n` stops one short of the full size, because the whole file is the one length that must
    // pass. Length 0 is tried too.
    for (size_t n = 0; n < whole.size(); ++n)
      EXPECT_FALSE(checkPicture(std::string_view(whole).substr(0, n)).info) << name << " cut to " << n << " bytes";
  }
}

TEST(PictureCheck, BrokenStructureAndHugeSizesAreRefused) {
  const std::string good = fixture("good.png");
  // good.png: signature, IHDR at 8 (data at 16), IDAT, IEND (the last 12 bytes).
  auto withSize = [&](uint32_t w, uint32_t h) {
    // Width sits at 16, after the 8-byte signature and the chunk's length and type, and height
    // follows at 20. The IHDR checksum is not recomputed, so these cases rest on the size being
    // judged without it.
    std::string s = good;
    putBe32(s, 16, w);
    putBe32(s, 20, h);
    return s;
  };
  const std::string iend = good.substr(good.size() - 12);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // IHDR takes 25 bytes (4 length, 4 type, 13 data, 4 checksum), so the next chunk's length is at
  // 8 + 25 = 33 and its type at 37. The length 0xfffffff0 tests overflow: 33 + 12 + 0xfffffff0
  // wraps to 29 in 32 bits, which would seem to fit in the file.
  const Case cases[] = {
      {"no width", withSize(0, 3), "has no size"},
      {"no height", withSize(4, 0), "has no size"},
      {"one side past the cap", withSize(kMaxPictureSide + 1, 1), "too large"},
      {"area past the cap", withSize(4096, 4097), "too large"},
      {"size with the sign bit", withSize(0x80000000u, 3), "too large"},
      {"chunk longer than the file", [&] { std::string s = good; putBe32(s, 33, 0x1000); return s; }(), "cut short"},
      {"chunk length past 2^31", [&] { std::string s = good; putBe32(s, 33, 0xfffffff0u); return s; }(), "cut short"},
      {"chunk type not letters", [&] { std::string s = good; s[37] = '\x01'; return s; }(), "malformed chunk type"},
      {"IEND before any IDAT", good.substr(0, 33) + iend, "no image data"},
      {"IHDR twice", good.substr(0, 33) + good.substr(8, 25) + good.substr(33), "second IHDR"},
      {"signature only", good.substr(0, 8), "no IEND"},
      {"empty", "", "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    const PictureCheck r = checkPicture(c.bytes);
    EXPECT_FALSE(r.info) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << describe(r);
  }
  // Together with the refused 4096 x 4097 this pins the area limit from both sides. The image data
  // is still that of the 4 x 3 picture, so only the header and chunk layout are being judged.
  EXPECT_TRUE(checkPicture(withSize(4096, 4096)).info) << "the cap itself is allowed";
  EXPECT_TRUE(checkPicture(good + "trailing bytes").info) << "what follows IEND is never read";
}

TEST(PictureCheck, ReadsTheSizeOfAFileThatPasses) {
  const auto size = readImageSize(std::string(QUINDLE_PICTURE_FIXTURES) + "/good.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, Size(4, 3));
  // The IHDR of this file is intact, yet no size comes back: the whole file has to pass first.
  EXPECT_FALSE(readImageSize(std::string(QUINDLE_PICTURE_FIXTURES) + "/truncated_bkgd.png"));
  EXPECT_FALSE(readImageSize("/nonexistent/picture.png"));
}

}  // namespace
}  // namespace engine
