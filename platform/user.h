// The Windows user-interface functions gobo calls: the cursor, window geometry, the message
// queue, message boxes, system metrics and display modes. On Windows they are user32's own;
// elsewhere each back end defines them (platform/back_end.h), its windows and queue its own.
#pragma once

#include "platform/back_end.h"
