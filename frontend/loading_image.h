// LoadingImage: the row of dots on a loading panel, lit one more every half second until all
// are lit, then one again. Sends and answers no messages.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace dm {

class LoadingImage : public Component {
  DM_COMPONENT(LoadingImage)
 public:
  std::vector<ObjectRef> Dots;

  void onStart() override;

  static void reflect(TypeBuilder<LoadingImage>& t) { t.field("Dots", &LoadingImage::Dots); }

 private:
  void showAll(bool shown);
  Routine StartDots();
};

}  // namespace dm
