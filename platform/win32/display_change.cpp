// Why ChangeDisplaySettings refused a switch, in words: Windows gives only a code.
#include "platform/user.h"

const char* ChangeDisplaySettingsFailure(LONG result) {
    switch (result) {
    case DISP_CHANGE_SUCCESSFUL: return "";
    case DISP_CHANGE_BADMODE: return "the display has no such mode";
    case DISP_CHANGE_RESTART: return "the mode needs a restart";
    case DISP_CHANGE_BADFLAGS: return "the flags were refused";
    case DISP_CHANGE_BADPARAM: return "the mode was refused";
    case DISP_CHANGE_NOTUPDATED: return "the settings could not be written";
    default: return "the display driver refused the mode";
    }
}
