#include "state/program_files.h"

ProgramFiles Files;
