#include "settings.h"

void read_settings(const char*) {}
bool apply_setting(const char*, const char*) { return false; }
