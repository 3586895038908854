// The program's entry point, as MFC's WinMain: everything happens in AfxWinMain, with the
// command line as the C runtime split it.
#include "platform/afxwin.h"

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return AfxWinMain(__argc, __argv); }
