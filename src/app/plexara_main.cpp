// plexara: the viewer. Started from a folder that holds data/.
#include "platform/platform.h"
#include "shell/main_loop.h"

int main() { return WinMain(platform::moduleInstance(), nullptr, "", 0); }
