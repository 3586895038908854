// The program's entry point, as MFC's WinMain: everything happens in AfxWinMain, with the
// command line as the C runtime split it, once the standard streams lead to the console the
// program was started from, if any.
#include "platform/afxwin.h"
#include "platform/win32/win32_backend.h"

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::useParentConsole();
    return AfxWinMain(__argc, __argv);
}
