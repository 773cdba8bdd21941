// The application: runs the main dialog once and ends with it.
#pragma once

#include "platform/WinApp.h"

namespace wavelode {

class CWaveScanApp : public CWinApp {
 public:
  BOOL InitInstance() override;

 protected:
  CommandMap GetCommandMap() const override;
};

extern CWaveScanApp theApp;

}  // namespace wavelode
