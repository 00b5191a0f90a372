// Screen requests of the game; see Display.h.
#include "platform/render/Display.h"

namespace vex {

void Display::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;  // nonsense sizes are ignored, the window keeps its size
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    ++requests_;
}

}  // namespace vex
