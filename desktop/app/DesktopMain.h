#pragma once
// Parses the command line and runs the game in a window or headless.
namespace embervale::desktop {
int runMain(int argc, char** argv);
}
