// The program's entry point: settings, the start-up question, the window and the message loop.
#pragma once

#include "platform/platform.h"

int WinMain(platform::InstanceHandle instance, platform::InstanceHandle previous,
            const char* commandLine, int showCommand);
