// The one application object, constructed before AfxWinMain runs. It lives in the program's own
// sources (not the app library), as nothing refers to it by name.
#include "app/main_app.h"

CMainApp theApp;
