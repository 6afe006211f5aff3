#pragma once
// A frame animation: the sprite shows each picture in turn for `delay` seconds.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"

namespace engine {

class Animate : public ActionInterval {
 public:
  Animate(std::vector<std::string> frames, double delayPerFrame, bool restoreOriginal = false);
  static std::unique_ptr<Animate> create(std::vector<std::string> frames, double delayPerFrame,
                                         bool restoreOriginal = false) {
    return std::make_unique<Animate>(std::move(frames), delayPerFrame, restoreOriginal);
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  std::vector<std::string> frames_;
  bool restore_;
  std::string original_;
  int shown_ = -1;
};

}  // namespace engine
