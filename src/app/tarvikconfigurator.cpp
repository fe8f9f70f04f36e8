// The desktop configurator: the main window and everything it runs.
#include "ui/main/startup.h"

int main(int argc, char** argv) { return RunConfigurator(argc, argv); }
