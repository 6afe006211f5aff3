// The generated assets folder: every manifest entry is there with its size, pictures are real
// truecolour PNGs with something drawn, families that must differ do, sounds are real MP3 streams and
// particle files parse with the agreed keys and name existing textures.

#include "tools/assetgen/manifest/asset_manifest.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build must define QUINDLE_ASSETS_DIR. The tests read the files already lying in that folder
// and generate nothing themselves.
const fs::path kDir = QUINDLE_ASSETS_DIR;

// Opens in binary mode so that line-end bytes, which the PNG signature contains, arrive untouched.
// A file that cannot be opened gives nullopt, while an empty one gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a big-endian number: the bytes 00 00 02 D0 give 720. Each byte goes through unsigned char
// first, because a plain char may be signed and a byte like 0x89 would smear ones over the upper
// bits. The caller must make sure that four bytes exist from at onwards.
std::uint32_t be32(const std::string& s, size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

struct Png {
  // Colour type starts at -1 because 0 is a real PNG value (greyscale).
  int width = 0, height = 0, bitDepth = 0, colorType = -1;
};

// Reads the IHDR chunk, which a PNG must start with.
std::optional<Png> pngHeader(const std::string& bytes) {
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8-byte signature plus a whole IHDR chunk: 4 length, 4 type, 13 data, 4
  // checksum. Testing the size first keeps the fixed offsets read below inside the string.
  if (bytes.size() < 33 || bytes.compare(0, 8, sig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // The IHDR data begins at byte 16: width, then height at 20, then one byte each for bit depth
  // and colour type.
  return Png{static_cast<int>(be32(bytes, 16)), static_cast<int>(be32(bytes, 20)),
             static_cast<unsigned char>(bytes[24]), static_cast<unsigned char>(bytes[25])};
}

// Decodes to 8-bit RGBA.
std::optional<std::vector<std::uint8_t>> pngPixels(const std::string& bytes) {
  png_image img{};
  // libpng refuses the image struct unless it is zeroed and carries this version before the first
  // call.
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
  // The begin call fills in the file's own format, so the wanted one has to be set after it, and
  // before PNG_IMAGE_SIZE, which works from it. Pictures without alpha come out with alpha 255.
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means tightly packed rows, which the callers rely on when they step through
  // the pixels four bytes at a time.
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return px;
}

TEST(AssetFiles, EveryEntryExistsWithItsSize) {
  for (const assets::Entry& e : assets::all()) {
    // The ASSERTs end the whole test at the first bad file, so the trace is what tells which entry
    // it was.
    SCOPED_TRACE(e.name);
    const auto bytes = readFile(kDir / e.name);
    ASSERT_TRUE(bytes.has_value()) << "missing";
    ASSERT_FALSE(bytes->empty());
    // Sounds, particles and other non-pictures need only exist and hold something here; their
    // formats have tests of their own below.
    if (!assets::isPicture(e.sizeClass)) continue;
    const auto png = pngHeader(*bytes);
    ASSERT_TRUE(png.has_value()) << "not a PNG";
    EXPECT_EQ(png->width, e.size.width) << assets::sizeClassName(e.sizeClass);
    EXPECT_EQ(png->height, e.size.height) << assets::sizeClassName(e.sizeClass);
    // 8-bit truecolour; fully opaque pictures are written without the alpha channel.
    EXPECT_EQ(png->bitDepth, 8);
    // 6 is RGB with alpha and 2 is RGB without; palette and greyscale files fail.
    EXPECT_TRUE(png->colorType == 6 || png->colorType == 2) << "colour type " << png->colorType;
  }
}

// A painter that drew nothing leaves a fully transparent picture.
TEST(AssetFiles, EveryPictureShowsSomething) {
  for (const assets::Entry& e : assets::all()) {
    if (!assets::isPicture(e.sizeClass)) continue;
    SCOPED_TRACE(e.name);
    const auto bytes = readFile(kDir / e.name);
    ASSERT_TRUE(bytes.has_value());
    const auto px = pngPixels(*bytes);
    ASSERT_TRUE(px.has_value()) << "does not decode";
    size_t visible = 0;
    // Alpha is the fourth byte of each pixel, hence the start at 3. The comparison adds 0 or 1,
    // and alpha of 16 or less counts as not drawn.
    for (size_t i = 3; i < px->size(); i += 4) visible += (*px)[i] > 16;
    // Size / 4 is the pixel count and / 50 is two percent of it: a 100 x 100 picture has 40000
    // bytes and needs more than 200 visible pixels.
    EXPECT_GT(visible, px->size() / 4 / 50) << "less than 2% of the picture is drawn";
  }
}

// Compares decoded pixels instead of file bytes, so two files that differ just in compression or
// metadata still count as the same picture. On failure the text contains the file name, so two
// missing files do not look like copies of each other; EveryEntryExistsWithItsSize reports missing
// manifest entries.
std::string pixelsOf(const std::string& name) {
  const auto bytes = readFile(kDir / name);
  if (!bytes) return "missing " + name;
  const auto px = pngPixels(*bytes);
  return px ? std::string(px->begin(), px->end()) : "undecodable " + name;
}

// Families the player chooses from must not repeat a picture.
TEST(AssetFiles, ChoicesAreDistinct) {
  const char* patterns[] = {"card_%d.png", "bg_%d.png", "bg_icon_%d.png", "cardFace_%d.png",
                            "cardPrev_%d.png", "medal_%d.png", "img_achivement_%d.png",
                            "FireWork_%d.plist"};
  for (const char* pattern : patterns) {
    // A fresh map for each pattern: repeats are looked for within a family, not between families.
    std::map<std::string, std::string> seen;
    for (const assets::Entry* e : assets::withPattern(pattern)) {
      const std::string content = assets::isPicture(e->sizeClass) ? pixelsOf(e->name)
                                                                  : readFile(kDir / e->name).value_or("");
      // emplace leaves an existing key alone, so on a repeat the iterator points at the entry that
      // had this content first and the message can name both.
      auto [it, fresh] = seen.emplace(content, e->name);
      EXPECT_TRUE(fresh) << e->name << " is the same as " << it->second;
    }
  }
}

// The face sets differ in style: the same suit or court picture is not reused across sets.
TEST(AssetFiles, FaceSetsDiffer) {
  // For suits, set 1 is held against set 2 and against set 3.
  for (int type = 1; type <= 4; ++type) {
    EXPECT_NE(pixelsOf("thme_1_Type_" + std::to_string(type) + ".png"),
              pixelsOf("thme_2_Type_" + std::to_string(type) + ".png"));
    EXPECT_NE(pixelsOf("thme_1_Type_" + std::to_string(type) + ".png"),
              pixelsOf("thme_3_Type_" + std::to_string(type) + ".png"));
  }
  for (int n = 11; n <= 13; ++n) {
    // A set drops repeats, so its size is 4 only when the four court pictures of this rank differ
    // pairwise.
    std::set<std::string> courts;
    for (int set = 1; set <= 4; ++set)
      courts.insert(pixelsOf("thme_" + std::to_string(set) + "_Type_1_icon_" + std::to_string(n) + ".png"));
    EXPECT_EQ(courts.size(), 4u) << "rank " << n;
  }
  EXPECT_NE(pixelsOf("theme_1_1.png"), pixelsOf("theme_3_1.png"));
  // Set 2 has its rank pictures by colour, so the two colours of the same rank must differ.
  EXPECT_NE(pixelsOf("theme_2_1_1.png"), pixelsOf("theme_2_2_1.png"));
}

// Walks the MPEG audio frames from the start (after an ID3v2 tag) to the end of the file.
struct Mp3 {
  int frames = 0;
  // Holds the rate of the last frame walked, and stays 0 when no frame was found.
  int sampleRate = 0;
  bool reachedEnd = false;
};

// Reads each frame header, works out the frame's length from it and jumps to where the next header
// must be. A stream is whole when these jumps land exactly on the end of the data. Empty input
// also counts as reaching the end, with zero frames, so callers must check the frames or the rate
// as well.
Mp3 walkMp3(const std::string& b) {
  Mp3 out;
  size_t at = 0;
  if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
    // The tag size uses seven bits per byte and leaves out the 10-byte tag header: 00 00 02 01 is
    // 2 * 128 + 1 = 257, so the first frame is at 267.
    const size_t tag = (static_cast<size_t>(b[6] & 0x7f) << 21) | (static_cast<size_t>(b[7] & 0x7f) << 14) |
                       (static_cast<size_t>(b[8] & 0x7f) << 7) | static_cast<size_t>(b[9] & 0x7f);
    at = 10 + tag;
  }
  // Bitrates in kbit/s, row 0 for MPEG-1 and row 1 for the later versions. The zeros at both ends
  // are not used, since the loop breaks on those indexes.
  static const int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[3] = {44100, 48000, 32000};
  while (at + 4 <= b.size()) {
    const auto h0 = static_cast<unsigned char>(b[at]), h1 = static_cast<unsigned char>(b[at + 1]);
    const auto h2 = static_cast<unsigned char>(b[at + 2]);
    if (h0 != 0xff || (h1 & 0xe0) != 0xe0) break;  // frame sync
    const int version = (h1 >> 3) & 3;               // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h1 >> 1) & 3;                 // 1 is layer III
    const int bitrateIndex = h2 >> 4, rateIndex = (h2 >> 2) & 3, padding = (h2 >> 1) & 1;
    // Besides refusing other formats, this keeps rateIndex inside kRates and the bitrate above
    // zero. A zero bitrate could give a length of 0, and the walk would stand still forever.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) break;
    const bool mpeg1 = version == 3;
    // MPEG-2 halves the base rate and MPEG-2.5 quarters it: 44100, 22050, 11025.
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    const int kbps = kBitrates[mpeg1 ? 0 : 1][bitrateIndex];
    // The division drops the fraction, as the format does: MPEG-1 at 128 kbit/s and 44100 Hz gives
    // 417 bytes, or 418 with padding.
    const size_t length = static_cast<size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / rate + padding);
    out.sampleRate = rate;
    ++out.frames;
    // This may step past the end when the last frame is cut short. The loop then stops and
    // reachedEnd stays false.
    at += length;
  }
  // The size test must come first: compare throws when at lies beyond the end of the string, and a
  // cut last frame puts it there.
  if (at + 128 == b.size() && b.compare(at, 3, "TAG") == 0) at = b.size();  // ID3v1
  out.reachedEnd = at == b.size();
  return out;
}

TEST(AssetFiles, SoundsAreMp3Streams) {
  for (const assets::Entry& e : assets::all()) {
    if (e.sizeClass != assets::SizeClass::Sound) continue;
    SCOPED_TRACE(e.name);
    const auto bytes = readFile(kDir / e.name);
    ASSERT_TRUE(bytes.has_value());
    const Mp3 mp3 = walkMp3(*bytes);
    EXPECT_TRUE(mp3.reachedEnd) << "frames do not chain to the end of the file";
    // Catches files without a single frame, which can still have reachedEnd set, and keeps the
    // division below from dividing by zero.
    ASSERT_GT(mp3.sampleRate, 0);
    const double seconds = mp3.frames * 1152.0 / mp3.sampleRate;
    EXPECT_GE(seconds, 0.04);
    EXPECT_LE(seconds, 4.0) << "a sound effect should be short";
  }
}

TEST(AssetFiles, Mp3WalkRejectsOtherData) {
  EXPECT_FALSE(walkMp3("RIFF....WAVEfmt ").reachedEnd);
  EXPECT_EQ(walkMp3(std::string(200, '\0')).frames, 0);
  const auto real = readFile(kDir / "sfx_btn_click.mp3");
  ASSERT_TRUE(real.has_value());
  // Without the last 7 bytes the jumps no longer land on the end of the data, nor on a 128-byte
  // closing tag.
  EXPECT_FALSE(walkMp3(real->substr(0, real->size() - 7)).reachedEnd) << "a cut file must not pass";
}

// The particle format the engine reads: these keys, these types, nothing else.
enum class Kind { Real, Integer, Color, String, Bool };

// One table serves both checks in the particle test, the number of keys and the type of each. A
// new key has to be added here, or the count no longer matches.
const std::map<std::string, Kind>& particleKeys() {
  static const std::map<std::string, Kind> k = {
      {"duration", Kind::Real},          {"maxParticles", Kind::Integer},
      {"emissionRate", Kind::Real},      {"life", Kind::Real},
      {"lifeVariance", Kind::Real},      {"speed", Kind::Real},
      {"speedVariance", Kind::Real},     {"angle", Kind::Real},
      {"angleVariance", Kind::Real},     {"gravityX", Kind::Real},
      {"gravityY", Kind::Real},          {"positionVarianceX", Kind::Real},
      {"positionVarianceY", Kind::Real}, {"startSize", Kind::Real},
      {"startSizeVariance", Kind::Real}, {"endSize", Kind::Real},
      {"endSizeVariance", Kind::Real},   {"startSpin", Kind::Real},
      {"endSpin", Kind::Real},           {"startColor", Kind::Color},
      {"startColorVariance", Kind::Color}, {"endColor", Kind::Color},
      {"endColorVariance", Kind::Color}, {"texture", Kind::String},
      {"additive", Kind::Bool},
  };
  return k;
}

// Frees the parsed tree when the scope ends, which matters because a failing ASSERT returns from
// the middle of the test.
struct PlistDoc {
  plist_t root = nullptr;
  ~PlistDoc() {
    if (root) plist_free(root);
  }
};

TEST(AssetFiles, ParticlesParseAndNameTheirTextures) {
  for (const assets::Entry& e : assets::all()) {
    if (e.sizeClass != assets::SizeClass::Particle) continue;
    SCOPED_TRACE(e.name);
    const auto xml = readFile(kDir / e.name);
    ASSERT_TRUE(xml.has_value());
    PlistDoc doc;
    // The result is judged by root: it starts as null and the next line fails if parsing did not
    // set it.
    plist_from_xml(xml->data(), static_cast<uint32_t>(xml->size()), &doc.root);
    ASSERT_NE(doc.root, nullptr) << "does not parse";
    ASSERT_EQ(plist_get_node_type(doc.root), PLIST_DICT);
    // Equal counts here, together with each key being found below, mean the file has exactly the
    // agreed keys.
    EXPECT_EQ(plist_dict_get_size(doc.root), particleKeys().size()) << "unknown keys";
    for (const auto& [key, kind] : particleKeys()) {
      SCOPED_TRACE(key);
      // The item still belongs to the dictionary, so it is not freed here.
      plist_t v = plist_dict_get_item(doc.root, key.c_str());
      ASSERT_NE(v, nullptr) << "missing key";
      const plist_type t = plist_get_node_type(v);
      switch (kind) {
        // Strict about the type: a whole number written as an integer element fails even though
        // its value would do.
        case Kind::Real: EXPECT_EQ(t, PLIST_REAL); break;
        case Kind::Integer: {
          ASSERT_EQ(t, PLIST_UINT);
          uint64_t n = 0;
          plist_get_uint_val(v, &n);
          EXPECT_GT(n, 0u);
          break;
        }
        case Kind::Bool: EXPECT_EQ(t, PLIST_BOOLEAN); break;
        case Kind::Color: {
          ASSERT_EQ(t, PLIST_ARRAY);
          ASSERT_EQ(plist_array_get_size(v), 4u);
          for (uint32_t i = 0; i < 4; ++i) {
            plist_t c = plist_array_get_item(v, i);
            ASSERT_EQ(plist_get_node_type(c), PLIST_REAL);
            // Starts outside the allowed range, so a value that was not read cannot pass.
            double d = -1;
            plist_get_real_val(c, &d);
            EXPECT_GE(d, 0.0);
            EXPECT_LE(d, 1.0);
          }
          break;
        }
        case Kind::String: {
          ASSERT_EQ(t, PLIST_STRING);
          char* s = nullptr;
          plist_get_string_val(v, &s);
          ASSERT_NE(s, nullptr);
          const std::string texture = s;
          // libplist hands out a copy that the caller must free. It is moved into a std::string
          // and freed before the next ASSERT, which could otherwise return and leak it.
          std::free(s);
          const assets::Entry* tex = assets::find(texture);
          ASSERT_NE(tex, nullptr) << texture << " is not in the manifest";
          EXPECT_EQ(tex->sizeClass, assets::SizeClass::ParticleTexture);
          EXPECT_TRUE(fs::exists(kDir / texture)) << texture;
          break;
        }
      }
    }
    // Both keys are known to exist by now, because a missing one would have ended the test in the
    // loop. With either value at zero the effect would show no particles.
    double life = 0, rate = 0;
    plist_get_real_val(plist_dict_get_item(doc.root, "life"), &life);
    plist_get_real_val(plist_dict_get_item(doc.root, "emissionRate"), &rate);
    EXPECT_GT(life, 0);
    EXPECT_GT(rate, 0);
  }
}

TEST(AssetFiles, FontIsTrueType) {
  const auto bytes = readFile(kDir / assets::kFontName);
  ASSERT_TRUE(bytes.has_value());
  // 12 bytes is the length of the table header that opens a TrueType file.
  ASSERT_GE(bytes->size(), 12u);
  // This version number marks TrueType outlines; an OpenType font with CFF outlines starts with
  // the letters OTTO and fails.
  EXPECT_EQ(be32(*bytes, 0), 0x00010000u);
}

}  // namespace
