// The program's entry point, as MFC's WinMain: everything happens in AfxWinMain.
#include "platform/afxwin.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
