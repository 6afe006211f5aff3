// Sound effects, synthesised and encoded as MP3 (44.1 kHz mono, 128 kbit/s) with LAME.

#include "tools/assetgen/painters.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace gen {
namespace {

constexpr int kRate = 44100;
using Samples = std::vector<float>;

// The length chosen here is final: the functions below mix into this buffer and stop at its end,
// so anything longer is cut off.
Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0f); }

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed) {}
  float next() {
    // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same sequence on each run.
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(s_) / 2147483648.0);
  }

 private:
  std::uint32_t s_;
};

// A band-pass biquad (constant peak gain), for shaping noise.
class BandPass {
 public:
  // `freq` is the centre in hertz; a higher `q` gives a narrower band and must not be zero. The
  // coefficient for x1_ is zero in this filter, which is why there is no b1_.
  BandPass(double freq, double q) {
    const double w = 2 * M_PI * freq / kRate, alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  double run(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double decay(double t, double tau) { return std::exp(-t / tau); }
double attack(double t, double time) { return t < time ? t / time : 1.0; }

// Adds a shaped noise burst starting at `at`.
void noiseBurst(Samples& out, double at, double freq, double q, double gain, double tau, std::uint32_t seed) {
  Noise n(seed);
  BandPass bp(freq, q);
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < out.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    // Adding lets bursts and tones overlap in one buffer. The sum may go beyond 1, which finish()
    // scales back at the end.
    out[i] += static_cast<float>(bp.run(n.next()) * gain * attack(t, 0.002) * decay(t, tau));
  }
}

// Adds a tone whose frequency glides from f0 to f1, with partials at the given ratios.
void tone(Samples& out, double at, double f0, double f1, double glide, double gain, double tau,
          std::initializer_list<std::pair<double, double>> partials, double attackTime = 0.004) {
  const size_t start = static_cast<size_t>(at * kRate);
  double phase = 0;
  for (size_t i = start; i < out.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    // Gliding from 500 to 900 Hz over 0.05 s gives 700 Hz at 0.025 s, then holds 900. The 1e-6
    // floor keeps bell()'s glide of 0 from dividing 0 by 0 on the first sample.
    const double f = f0 + (f1 - f0) * std::min(1.0, t / std::max(glide, 1e-6));
    // Phase is summed step by step instead of computed as f * t, so the wave stays continuous
    // while the frequency moves.
    phase += 2 * M_PI * f / kRate;
    double v = 0;
    // A partial's decay time shrinks with the square root of its ratio: at tau 0.22 the 5.4
    // partial gets about 0.095 s.
    for (auto [ratio, amp] : partials) v += amp * std::sin(phase * ratio) * decay(t, tau / std::sqrt(ratio));
    out[i] += static_cast<float>(v * gain * attack(t, attackTime));
  }
}

// A bell: inharmonic partials that fade faster the higher they are.
void bell(Samples& out, double at, double f, double gain, double tau) {
  tone(out, at, f, f, 0, gain, tau, {{1, 1.0}, {2.0, 0.35}, {2.76, 0.25}, {5.4, 0.12}}, 0.002);
}

// A brass-like note from harmonics with a slow attack and a little vibrato.
void brass(Samples& out, double at, double f, double length, double gain) {
  const size_t start = static_cast<size_t>(at * kRate);
  // The extra 0.3 s is room for the release. With its decay time of 0.08 s the note is down to
  // about 2 % when the loop stops, so the cut is barely audible.
  const size_t end = std::min(out.size(), start + static_cast<size_t>((length + 0.3) * kRate));
  double phase = 0;
  for (size_t i = start; i < end; ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    const double vib = 1 + 0.004 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t / 0.2);
    phase += 2 * M_PI * f * vib / kRate;
    // Rises from 0.5 to 1 in 50 ms and is raised to h - 1 below, so the seventh harmonic starts at
    // 1/64 of its final strength and the note opens up.
    const double bright = 0.5 + 0.5 * std::min(1.0, t / 0.05);
    double v = 0;
    for (int h = 1; h <= 7; ++h) v += std::sin(phase * h) / h * std::pow(bright, h - 1);
    const double env = attack(t, 0.03) * (t < length ? 1.0 : decay(t - length, 0.08));
    out[i] += static_cast<float>(v * gain * env);
  }
}

// Call this last: it scales the loudest sample to `peak`, then fades out the end. The gains used
// in a recipe therefore only set the balance between its layers.
void finish(Samples& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  const float k = m > 0 ? static_cast<float>(peak / m) : 1.0f;
  const size_t fade = std::min(s.size() / 4, static_cast<size_t>(0.01 * kRate));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] *= k;
    // The factor falls from 1 to 1 / fade on the last sample. If `fade` is 0, for fewer than four
    // samples, the condition is never true and nothing is divided.
    if (i + fade >= s.size()) s[i] *= static_cast<float>(s.size() - i) / fade;
  }
}

Samples cardPick() {  // a light paper flick
  Samples s = silence(0.14);
  noiseBurst(s, 0, 2600, 1.2, 1.0, 0.025, 11);
  noiseBurst(s, 0.004, 5200, 2.0, 0.4, 0.012, 12);
  tone(s, 0, 500, 900, 0.05, 0.12, 0.03, {{1, 1}});
  finish(s, 0.7);
  return s;
}

Samples cardDrop() {  // a soft slap on felt
  Samples s = silence(0.2);
  tone(s, 0, 170, 90, 0.06, 0.8, 0.05, {{1, 1}, {2, 0.2}});
  noiseBurst(s, 0, 1400, 0.8, 1.2, 0.03, 21);
  noiseBurst(s, 0, 3800, 1.5, 0.35, 0.01, 22);
  finish(s, 0.75);
  return s;
}

Samples cardSet() {  // a slap and a bright two-note ting
  Samples s = silence(0.6);
  noiseBurst(s, 0, 1600, 0.9, 0.8, 0.025, 31);
  bell(s, 0.01, 1318.5, 0.5, 0.22);
  bell(s, 0.06, 1975.5, 0.4, 0.25);
  finish(s, 0.75);
  return s;
}

Samples click() {  // a short, round tick
  Samples s = silence(0.07);
  tone(s, 0, 1800, 1200, 0.02, 0.7, 0.012, {{1, 1}, {2, 0.2}}, 0.001);
  noiseBurst(s, 0, 4000, 1.5, 0.3, 0.004, 41);
  finish(s, 0.6);
  return s;
}

Samples notification() {  // two bell notes rising
  Samples s = silence(1.1);
  bell(s, 0, 783.99, 0.6, 0.35);
  bell(s, 0.16, 1046.5, 0.7, 0.45);
  finish(s, 0.7);
  return s;
}

Samples fanfare() {  // C E G, then the held chord with a sparkle on top
  Samples s = silence(2.6);
  const double c5 = 523.25, e5 = 659.25, g5 = 783.99, c6 = 1046.5;
  brass(s, 0.00, c5, 0.13, 0.22);
  brass(s, 0.16, e5, 0.13, 0.22);
  brass(s, 0.32, g5, 0.13, 0.22);
  // The chord starts at 0.50 and, with its release, ends at 2.1 s, inside the 2.6 s buffer.
  for (double f : {c5, e5, g5, c6}) brass(s, 0.50, f, 1.3, 0.15);
  brass(s, 0.50, c5 / 2, 1.3, 0.12);
  for (int i = 0; i < 6; ++i) bell(s, 0.55 + i * 0.09, c6 * (i % 2 ? 2.0 : 1.5), 0.1, 0.3);
  finish(s, 0.8);
  return s;
}

std::string encodeMp3(const Samples& pcm) {
  lame_t lame = lame_init();
  if (lame == nullptr) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, 2);
  // With the tag on, LAME reserves a first frame that has to be rewritten after encoding; this
  // code stores the stream just as it is produced.
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("lame_init_params failed");
  }
  // LAME's documented worst case for the output of one call: 1.25 bytes per sample plus 7200.
  std::vector<unsigned char> buf(static_cast<size_t>(1.25 * pcm.size() + 7200));
  const int n = lame_encode_buffer_ieee_float(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                              buf.data(), static_cast<int>(buf.size()));
  int total = n;
  // Errors are negative. They are carried in `total` so that the encoder is closed before the
  // throw, and the flush is skipped if encoding has failed.
  if (n >= 0) {
    const int tail = lame_encode_flush(lame, buf.data() + n, static_cast<int>(buf.size()) - n);
    total = tail >= 0 ? n + tail : -1;
  }
  lame_close(lame);
  if (total < 0) throw std::runtime_error("mp3 encoding failed");
  return std::string(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(total));
}

std::string makeSound(const assets::Entry& e) {
  const std::string& n = e.name;
  Samples s;
  // These names must match the list in registerSounds(); a name registered there without a branch
  // here throws.
  if (n == "sfx_card_pick.mp3") s = cardPick();
  else if (n == "sfx_card_drop.mp3") s = cardDrop();
  else if (n == "sfx_card_set.mp3") s = cardSet();
  else if (n == "sfx_btn_click.mp3") s = click();
  else if (n == "sfx_notification.mp3") s = notification();
  else if (n == "sfx_game_win.mp3") s = fanfare();
  else throw std::runtime_error("no sound for " + n);
  return encodeMp3(s);
}

std::string copyFont(const assets::Entry&) {
  std::FILE* f = std::fopen(options().fontPath.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read " + options().fontPath);
  std::string bytes;
  char buf[65536];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, got);
  std::fclose(f);
  return bytes;
}

}  // namespace

void registerSounds(Registry& r) {
  for (const char* n : {"sfx_btn_click.mp3", "sfx_card_pick.mp3", "sfx_card_drop.mp3", "sfx_card_set.mp3",
                        "sfx_game_win.mp3", "sfx_notification.mp3"})
    r.files[n] = makeSound;
  r.files[std::string(assets::kFontName)] = copyFont;
}

}  // namespace gen
