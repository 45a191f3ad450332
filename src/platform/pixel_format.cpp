// The pixel-format request, the same for every backend: a backend reads the descriptor's bits,
// the program only says how many colour and depth bits it wants.
#include "platform/platform.h"

namespace platform {

PixelFormatDescriptor pixelFormatRequest(int colorBits, int depthBits) {
    PixelFormatDescriptor descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<uint8_t>(colorBits);
    descriptor.cDepthBits = static_cast<uint8_t>(depthBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

}  // namespace platform
