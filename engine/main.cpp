// Entry point of zembrit. Without arguments it starts the engine. The options
// --help/-h and --version answer and exit before anything is read or written;
// an unknown option is refused with status 2. Words that are not options are
// ignored, as they always were.
#include <cstdio>
#include <cstring>

#include "startup.h"

namespace {

void print_usage(FILE* to) {
  std::fputs(
      "Usage: zembrit [--help | --version]\n"
      "A chess engine for normal chess and fifteen variants that speaks the\n"
      "xboard/WinBoard protocol on standard input and output. Without options it\n"
      "starts: it reads zembrit.ini from the working folder and writes games.txt\n"
      "and gameinfo.trc there. In a terminal type \"help\" at the \"> \" prompt.\n"
      "\n"
      "  -h, --help     print this help and exit\n"
      "  --version      print the version and exit\n"
      "\n"
      "Under xboard: xboard -fcp zembrit -fd FOLDER\n"
      "Under a UCI interface: register zembrit as a UCI engine; when the first\n"
      "command it reads is \"uci\", it speaks UCI for the rest of the run.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      print_usage(stdout);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("zembrit %s\n", zembrit_version());
      return 0;
    }
    std::fprintf(stderr, "zembrit: unknown option '%s'\n", arg);
    print_usage(stderr);
    return 2;
  }
  return run_zembrit();
}
