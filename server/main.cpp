/*
 * Hands the arguments to ServerCommandLine and returns its exit code.
 */
#include "server/ServerCommandLine.h"

int main(int argc, char** argv) { return server::ServerCommandLine::run(argc, argv); }
