// What listening to a long call's progress costs: the scan of a folder and
// get_commit_activity on a repository (history cache off), each timed with a
// listener that takes every event and without one, interleaved in one run;
// prints the medians and their ratio (goal: <= 1.02).
//
// Usage: build/bench/progress_bench SCAN_FOLDER REPOSITORY [RUNS]
// (bench/progress_bench.sh generates both and runs it).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/progress.h"
#include "history/commands.h"
#include "scan/scan.h"

namespace {

using tallyra::CallProgress;
using tallyra::ProgressEvent;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Timing {
  double without;
  double with;
  std::size_t events;
};

// `work(progress)` once without a listener and once with one, `runs` times.
Timing time_both(int runs, const std::function<std::size_t(CallProgress*)>& work) {
  std::vector<double> without, with;
  std::size_t answer = 0, heard_answer = 0, events = 0;
  for (int i = 0; i < runs; ++i) {
    for (const bool listened : {false, true}) {
      std::atomic<std::size_t> count{0};
      CallProgress progress(
          "bench", listened ? tallyra::ProgressSink([&](const ProgressEvent&) { ++count; }) : tallyra::ProgressSink());
      const auto start = std::chrono::steady_clock::now();
      const std::size_t size = work(listened ? &progress : nullptr);
      progress.finish();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      (listened ? with : without).push_back(seconds);
      (listened ? heard_answer : answer) = size;
      if (listened) events = count;
    }
  }
  if (answer != heard_answer) {
    std::fprintf(stderr, "progress_bench: answers differ (%zu vs %zu)\n", answer, heard_answer);
    std::exit(1);
  }
  return {median(without), median(with), events};
}

void print(const char* name, const Timing& t) {
  std::printf("%-28s without %8.3f s   with %8.3f s   ratio %.3f   (%zu events)\n", name, t.without, t.with,
              t.with / t.without, t.events);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: progress_bench SCAN_FOLDER REPOSITORY [RUNS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string repository = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  const tallyra::ScanSettings settings = tallyra::default_scan_settings();
  print("scan_directory", time_both(runs, [&](CallProgress* progress) {
          std::size_t records = 0;
          tallyra::scan_directory(
              folder, settings, [&](tallyra::FileStats&&) { ++records; }, progress);
          return records;
        }));

  tallyra::HistoryOptions options;  // no cache: every run computes
  print("get_commit_activity", time_both(runs, [&](CallProgress* progress) {
          tallyra::HistoryOptions listened = options;
          listened.listener = progress;
          return tallyra::commit_activity(repository, listened).dump().size();
        }));
  return 0;
}
