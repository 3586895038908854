// The application object: creates the main window and draws a frame whenever the message queue
// runs empty.
#pragma once

#include "platform/afxwin.h"

class CMainApp : public CWinApp {
public:
    CMainApp();
    ~CMainApp() override;

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
};
