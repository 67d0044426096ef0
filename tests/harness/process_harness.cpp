/*
 * Starts a child program on two pipes, feeds it input in one of three ways and returns its merged
 * output with one exit code. Each runner gets its child from spawn_child, which leaves the parent
 * the write end of the child's stdin and the read end of its output. Input can go in as fast as
 * the pipe takes it, in chunks with a SIGINT between them, or step by step as expected text
 * appears. A run is over when the output pipe reports its end; if the deadline comes first, the
 * child is killed and the status is -1.
 */
#include "process_harness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The process id in the path keeps test binaries running side by side apart: without TMPDIR,
// process 812 asking for "A" gets /tmp/zb-test-812/A. Within one process the name must be unique,
// since a second call with it wipes the first folder.
std::string make_scratch_dir(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") /
                              ("zb-test-" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

void write_file(const std::string& dir, const std::string& name, const std::string& content) {
  std::ofstream f(std::filesystem::path(dir) / name, std::ios::binary);
  f << content;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The monotonic clock keeps deadlines and pauses unaffected when the system time is set.
static double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Starts `program` in folder `dir` with its stdin and stdout/stderr on two
// new pipes; the parent keeps in_pipe[1] and out_pipe[0]. -1 on failure.
static pid_t spawn_child(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, int in_pipe[2], int out_pipe[2]) {
  if (pipe(in_pipe) != 0) return -1;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]); close(in_pipe[1]);
    return -1;
  }
  // With SIGPIPE ignored, writing to a child that has exited returns an error instead of ending
  // the test process. The setting holds for the whole process and stays after this call.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(out_pipe[1], 2);
    // The child must drop its copy of in_pipe[1], or it would never see end of input on its own
    // stdin.
    close(in_pipe[0]); close(in_pipe[1]); close(out_pipe[0]); close(out_pipe[1]);
    // The folder changes before execv, so a relative program path is looked up from `dir`.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be flushed twice.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held this write end, reading the output would never report its end.
  close(out_pipe[1]);
  return pid;
}

ProcessResult run_program(const std::string& program, const std::string& dir,
                          const std::string& input, int timeout_seconds) {
  return run_program_with_args(program, {}, dir, input, timeout_seconds);
}

ProcessResult run_program_with_args(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& dir, const std::string& input,
                                    int timeout_seconds) {
  int in_pipe[2], out_pipe[2];
  pid_t pid = spawn_child(program, args, dir, in_pipe, out_pipe);
  if (pid < 0) return {"pipe failed", -1};
  // A blocking write of input larger than the pipe's room could deadlock: the parent stuck writing
  // while the child is stuck on output nobody reads.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  std::string output;
  size_t written = 0;
  bool in_open = true;
  if (input.empty()) { close(in_pipe[1]); in_open = false; }
  double deadline = now_seconds() + timeout_seconds;
  bool timed_out = false;
  for (;;) {
    // poll skips an entry whose descriptor is -1, so once stdin is closed only the output is
    // watched.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {in_open ? in_pipe[1] : -1, POLLOUT, 0}};
    int left_ms = (int)((deadline - now_seconds()) * 1000);
    if (left_ms <= 0) { timed_out = true; break; }
    if (poll(fds, 2, left_ms) < 0 && errno != EINTR) break;
    if (in_open && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_pipe[1], input.data() + written, input.size() - written);
      if (n > 0) written += n;
      // A child that no longer reads counts as fully fed; the loop goes on to collect what it
      // wrote.
      if (n < 0 && errno != EAGAIN) written = input.size();
      if (written >= input.size()) { close(in_pipe[1]); in_open = false; }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[65536];
      ssize_t n = read(out_pipe[0], buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, n);
    }
  }
  if (in_open) close(in_pipe[1]);
  close(out_pipe[0]);
  int status = 0;
  if (timed_out) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {output, -1};
  }
  waitpid(pid, &status, 0);
  // An exit(1) gives 1; death by SIGKILL, signal 9, gives 137.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {output, code};
}

// Collects the child's output until `until` (monotonic seconds) or its end.
// Returns false once the output has ended.
static bool drain_output(int fd, std::string& output, double until) {
  for (;;) {
    int left_ms = (int)((until - now_seconds()) * 1000);
    if (left_ms <= 0) return true;
    pollfd pfd = {fd, POLLIN, 0};
    int ready = poll(&pfd, 1, left_ms);
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or an interrupted poll goes back to the time check, which decides whether to stop.
    if (ready <= 0) continue;
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, n);
  }
}

namespace {

ProcessResult feed_in_chunks(const std::string& program, const std::string& dir,
                             const std::vector<std::string>& chunks, double pause_seconds, int timeout_seconds,
                             bool interrupt) {
  int in_pipe[2], out_pipe[2];
  pid_t pid = spawn_child(program, {}, dir, in_pipe, out_pipe);
  if (pid < 0) return {"pipe failed", -1};
  std::string output;
  bool output_open = true;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0 && interrupt) kill(pid, SIGINT);
    // Chunks are small; a failed write means the child has gone.
    if (!chunks[i].empty() && write(in_pipe[1], chunks[i].data(), chunks[i].size()) < 0) break;
    // Draining serves as the pause, so the child cannot block on a full output pipe meanwhile.
    if (output_open) output_open = drain_output(out_pipe[0], output, now_seconds() + pause_seconds);
  }
  close(in_pipe[1]);
  double deadline = now_seconds() + timeout_seconds;
  while (output_open && now_seconds() < deadline)
    output_open = drain_output(out_pipe[0], output, deadline);
  close(out_pipe[0]);
  int status = 0;
  // Output still open here means the deadline passed, because drain_output returns false as soon
  // as the output ends.
  if (output_open) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {output, -1};
  }
  waitpid(pid, &status, 0);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {output, code};
}

}  // namespace

ProcessResult run_program_interrupted(const std::string& program, const std::string& dir,
                                      const std::vector<std::string>& chunks, double pause_seconds,
                                      int timeout_seconds) {
  return feed_in_chunks(program, dir, chunks, pause_seconds, timeout_seconds, true);
}

ProcessResult run_program_prompted(const std::string& program, const std::string& dir,
                                   const std::vector<PromptedInput>& steps, int timeout_seconds) {
  int in_pipe[2], out_pipe[2];
  pid_t pid = spawn_child(program, {}, dir, in_pipe, out_pipe);
  if (pid < 0) return {"pipe failed", -1};
  std::string output;
  bool output_open = true;
  const double deadline = now_seconds() + timeout_seconds;
  size_t mark = 0;  // output before this was written before the last input
  for (const PromptedInput& step : steps) {
    // Waits in slices of 0.05 seconds, searching again after each, so a prompt is noticed soon
    // after it arrives even if the child then falls silent.
    while (output_open && !step.wait_for.empty() && output.find(step.wait_for, mark) == std::string::npos &&
           now_seconds() < deadline)
      output_open = drain_output(out_pipe[0], output, now_seconds() + 0.05);
    if (output_open && step.pause_seconds > 0)
      output_open = drain_output(out_pipe[0], output, now_seconds() + step.pause_seconds);
    // Taken before the write, so a quick reply to this input lies after the mark. With two steps
    // waiting for "bestmove", the second needs a new one: the text that released the first is now
    // behind the mark.
    mark = output.size();
    if (!step.send.empty() && write(in_pipe[1], step.send.data(), step.send.size()) < 0) break;
  }
  close(in_pipe[1]);
  while (output_open && now_seconds() < deadline) output_open = drain_output(out_pipe[0], output, deadline);
  close(out_pipe[0]);
  int status = 0;
  if (output_open) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {output, -1};
  }
  waitpid(pid, &status, 0);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}
