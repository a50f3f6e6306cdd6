/*
 * Hands the command line to cp::app::run and returns its exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return cp::app::run(argc, argv); }
