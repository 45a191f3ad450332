// TEMPORARY: stands in for the settings module until it lands; delete it then.
#include "shell/settings.h"

StartupSettings Settings;
