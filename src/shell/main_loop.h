// The program's entry point: settings, the start-up question, the window and the message loop.
#pragma once

#include <string>

#include "platform/platform.h"

// "Plexara" for the scene, "Plexara - house.dxf" for an opened model.
std::string windowTitle();

int WinMain(platform::InstanceHandle instance, platform::InstanceHandle previous,
            const char* commandLine, int showCommand);
