/*
 * Hands the command line to RunGame, whose result is the exit code.
 */
#include "app/game_app.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
