// Entry point of zembrit; arguments are ignored.
#include "startup.h"

int main() { return run_zembrit(); }
