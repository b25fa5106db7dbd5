// The set-up utility's entry point: a dialog program with no main window. The
// application object's start-up runs the chosen flow; its dialogs run their own loops.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
