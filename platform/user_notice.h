// What the person who started the program must read: a usage after a wrong argument, a texture
// not loaded, a refused sample count. A program of Windows' GUI subsystem started from Explorer,
// a shortcut or the Run box has no standard streams, and what it prints goes nowhere: there
// platform::tellUser (platform/back_end.h) shows it in a message box.
#pragma once

#include "platform/back_end.h"
