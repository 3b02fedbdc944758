#include "driver/startup.h"

int main(int argc, char** argv) { return tolvane::program_main(argc, argv); }
