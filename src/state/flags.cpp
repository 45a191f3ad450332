#include "state/flags.h"

bool fullscreen = true;
bool active = true;
int useEnglish = 1;
bool sceneError = false;
bool focused = true;
