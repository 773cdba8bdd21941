// Entry point of a windowed program on this layer: hands over to the one
// application object.
#include <windows.h>

#include "platform/WinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return wavelode::RunApplication(instance);
}
