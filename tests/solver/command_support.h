// Runs plaxtrum (or the split script) as a user would from a shell: with
// arguments, in a given folder, collecting standard output and the exit
// status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct CommandResult {
  std::string output;
  int status = -1;
};

inline std::string shell_quote(const std::string& word) {
  std::string quoted(1, '\'');
  for (char c : word) {
    if (c == '\'') quoted.append("'\\''");
    else quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

// Runs the words as one command in folder `dir` (standard input empty,
// standard error merged into the output).
inline CommandResult run_command(const std::vector<std::string>& words, const std::string& dir = ".") {
  std::string line = "cd ";
  line += shell_quote(dir);
  line += " &&";
  for (const std::string& word : words) {
    line.push_back(' ');
    line += shell_quote(word);
  }
  line += " </dev/null 2>&1";
  CommandResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The output without what differs from run to run: the times and rates,
// and the line naming the search and its job count.
inline std::vector<std::string> steady_lines(const std::string& text) {
  std::vector<std::string> kept;
  for (const std::string& line : lines_of(text)) {
    const bool timing = line.find(" sec.") != std::string::npos || line.find(" nodes/sec.") != std::string::npos ||
                        line.rfind(" search: ", 0) == 0;
    if (!timing) kept.push_back(line);
  }
  return kept;
}

// The steady lines without the node figure, which the shared table of the
// fast and goal-directed searches lets vary on several jobs and between parts.
inline std::vector<std::string> lines_but_node_figures(const std::string& text) {
  std::vector<std::string> kept;
  for (const std::string& line : steady_lines(text))
    if (line.rfind("moves searched ", 0) != 0) kept.push_back(line);
  return kept;
}

// Problem headers and solution lines only.
inline std::vector<std::string> solution_lines(const std::string& text) {
  std::vector<std::string> kept;
  for (const std::string& line : lines_of(text))
    if (line.rfind("problem ", 0) == 0 || (!line.empty() && line.back() == '#')) kept.push_back(line);
  return kept;
}
