// On Linux the standard streams always lead somewhere: a terminal, a file, a pipe, a journal.
#include "platform/user_notice.h"

#include <cstdio>

namespace platform {

void tellUser(Notice kind, const char*, const std::string& text) {
    std::fputs(text.c_str(), kind == Notice::Information ? stdout : stderr);
}

}  // namespace platform
