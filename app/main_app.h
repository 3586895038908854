// The application object: creates the main window and draws a frame whenever the message queue
// runs empty.
#pragma once

#include "platform/afxwin.h"

class CMainApp : public CWinApp {
public:
    CMainApp();
    ~CMainApp() override;

    // Reads the command line (app/command_line.h) and refuses to go on without a display, before
    // anything switches the display mode.
    BOOL InitApplication() override;
    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    bool m_startWindowed = false;  // --window
    int m_samples = 0;             // --samples N
};
