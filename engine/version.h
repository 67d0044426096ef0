// The engine's version text, shown by the banner, the interface's name
// feature and the diagnostic block of the reports.
#pragma once

constexpr const char* ZEMBRIT_VERSION = "2.62 KW";
