// What the person who started the program must read: a usage after a wrong argument, a texture
// not loaded, a refused sample count. A program of Windows' GUI subsystem started from Explorer,
// a shortcut or the Run box has no standard streams, and what it prints goes nowhere.
#pragma once

#include <string>

namespace platform {

enum class Notice { Information, Warning, Error };

// Written where the standard streams lead, when they lead somewhere (a terminal, the console the
// program was started from, a file or pipe its launch named): an Information on the standard
// output, a Warning or an Error on the standard error. Without them (only a Windows program can
// be without) the text is shown in a message box with the caption and the notice's icon, and
// the call returns once the box is dismissed. The text ends in a newline.
void tellUser(Notice kind, const char* caption, const std::string& text);

}  // namespace platform
