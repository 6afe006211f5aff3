#pragma once
// The desktop's stand-in for an ad network's video: an overlay over whatever scene runs, with
// the network's name, the ad's name and a countdown of simulated seconds. It takes every touch
// while it plays; a skippable video has a skip button ("adSkip"), which ends it early. The end,
// watched or skipped, goes to the video's `ended`. One video plays at a time.

#include <functional>
#include <string>

namespace plugins {

struct AdVideo {
  std::string network;  // as the overlay shows it: "AdMob", "Chartboost", ...
  std::string name;     // the ad name, location or placement shown
  int seconds = 5;
  bool skippable = false;
  std::function<void(bool watched)> ended;
  // Under the countdown; empty: whether it can be skipped.
  std::string note;
};

class VideoPlayer {
 public:
  // The overlay's name in the running scene, and its skip button's.
  static constexpr const char* kOverlayName = "adVideo";
  static constexpr const char* kSkipName = "adSkip";

  static VideoPlayer& instance();

  // Starts `video`; false, and nothing plays, while another video plays.
  bool play(AdVideo video);
  bool isPlaying() const { return playing_; }
  // The video now playing (meaningful while isPlaying), and its seconds left.
  const AdVideo& current() const { return video_; }
  int remaining() const { return remaining_; }
  // Ends a skippable video at once, not watched; does nothing to one that cannot be skipped.
  void skip();
  // Tests: stops without calling anyone back.
  void reset();

 private:
  void tick();
  void finish(bool watched);
  // Puts the overlay into the running scene if it is not there (a scene change takes it away)
  // and shows the seconds left.
  void refreshOverlay();
  void removeOverlay();

  AdVideo video_;
  bool playing_ = false;
  int remaining_ = 0;
};

}  // namespace plugins
