// The desktop program's entry point; everything it does lives in desktop/app.
#include "desktop/app/DesktopMain.h"

int main(int argc, char** argv) { return embervale::desktop::runMain(argc, argv); }
