#include "frontend/test_runner.h"

void run_test_file() {}
