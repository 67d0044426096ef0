// Reading and writing the UCI stream. The reading thread only queues lines,
// except for the three words that concern a running search: "isready" (answered
// at once), "stop" and "ponderhit" (they raise the stop flag). Everything else
// is done by the main thread, one line after the other, between searches.
#include "frontend/uci_io.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

constexpr int READ_BUFFER_SIZE = 8192;  // a "position" line with a whole game's moves fits

struct InputQueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::string> lines;
  bool ended = false;      // standard input has ended (or "quit" was read)
  bool searching = false;  // a "go" was taken and its bestmove not yet sent
  std::atomic<bool> stop{false};
  std::atomic<bool> input_over{false};  // `ended`, readable without the lock (by the search)
};

// Never destroyed: the reading thread may still wait in its read when the
// process ends.
InputQueue& queue() {
  static InputQueue* q = new InputQueue;
  return *q;
}

// The process that speaks to the interface; a process forked from it (a
// helper search) never writes to the stream, nor waits for its lock.
pid_t speaker = 0;

std::mutex& output_lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// The first word of a line.
std::string first_word(const std::string& line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  const size_t end = line.find_first_of(" \t", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void raise_stop(InputQueue& q) {
  q.stop.store(true);
  q.changed.notify_all();
}

void read_lines() {
  InputQueue& q = queue();
  static char buffer[READ_BUFFER_SIZE];
  std::string line;
  for (;;) {
    if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) break;
    line += buffer;
    if (line.empty() || line.back() != '\n') {
      if (!std::feof(stdin)) continue;  // the rest of an overlong line follows
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::string word = first_word(line);
    std::unique_lock<std::mutex> hold(q.lock);
    if (q.searching && word == "isready") {
      hold.unlock();
      uci_send("readyok");
    } else if (q.searching && (word == "stop" || word == "ponderhit")) {
      raise_stop(q);
    } else if (word == "quit") {
      // Ends the running search; one still waiting in the queue runs first.
      q.lines.push_back(line);
      q.ended = true;
      q.input_over.store(true);
      if (q.searching) raise_stop(q);
      q.changed.notify_all();
      return;
    } else {
      q.lines.push_back(line);
      q.changed.notify_all();
    }
    line.clear();
  }
  std::lock_guard<std::mutex> hold(q.lock);
  q.ended = true;
  q.input_over.store(true);
  if (q.searching) raise_stop(q);
  q.changed.notify_all();
}

}  // namespace

void uci_input_start() {
  queue();
  output_lock();
  speaker = getpid();
  std::thread(read_lines).detach();
}

bool uci_next_line(std::string& line) {
  InputQueue& q = queue();
  std::unique_lock<std::mutex> hold(q.lock);
  q.changed.wait(hold, [&] { return !q.lines.empty() || q.ended; });
  if (q.lines.empty()) return false;
  line = q.lines.front();
  q.lines.pop_front();
  // Marked under the same lock as the queue, so that an "isready" or "stop"
  // read from now on belongs to this search. A stop of the end of input stays.
  if (first_word(line) == "go") {
    q.searching = true;
    q.stop.store(false);
    // Lines read while the "go" still waited in the queue: those up to a
    // "stop" belong to this search as if they had come during it.
    for (auto it = q.lines.begin(); it != q.lines.end();) {
      const std::string word = first_word(*it);
      if (word == "isready") {
        uci_send("readyok");
        it = q.lines.erase(it);
      } else if (word == "stop" || word == "ponderhit") {
        q.stop.store(true);
        q.lines.erase(it);
        break;
      } else {
        ++it;
      }
    }
  }
  return true;
}

void uci_search_done() {
  InputQueue& q = queue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.searching = false;
}

bool uci_stop_requested() { return queue().stop.load(std::memory_order_relaxed); }

bool uci_input_ended() { return queue().input_over.load(std::memory_order_relaxed); }

void uci_wait_for_stop() {
  InputQueue& q = queue();
  std::unique_lock<std::mutex> hold(q.lock);
  q.changed.wait(hold, [&] { return q.stop.load() || q.ended; });
}

void uci_send(const char* fmt, ...) {
  if (getpid() != speaker) return;
  char small[1024];
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  std::string text;
  if (n >= 0 && n < (int)sizeof small) {
    text.assign(small, n);
  } else if (n > 0) {
    text.resize(n + 1);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(n);
  }
  va_end(args);
  text += '\n';
  std::lock_guard<std::mutex> hold(output_lock());
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
