// count_lines throughput on a mixed corpus, next to a plain newline count of
// the same bytes. Run: build/bench/count_lines_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "scan/line_counter.h"

namespace {

using tallyra::block_markers_of;
using tallyra::count_lines;
using tallyra::line_markers_of;

// Deterministic source-like text: C++ with comments, Python with docstrings,
// JavaScript with block comments. About 8 MB each.
std::string make_corpus(std::string_view language) {
  // The fixed seed gives each call for a language the same bytes, so the two benchmarks of that
  // language measure identical text and their rates compare directly.
  std::mt19937 random(42);
  std::string text;
  const auto pick = [&](int n) { return static_cast<int>(random() % n); };
  // The size is tested before each append, so the text ends on a whole line a little past 8 MiB.
  while (text.size() < (8u << 20)) {
    const std::string indent(pick(4) * 4, ' ');
    // Of the ten picks, 0 gives an empty line without indent, 1 a line comment, 2 a three-line
    // block, and 3 to 9 fall to the default, so about seven in ten are code.
    switch (pick(10)) {
      case 0:
        text += "\n";
        break;
      case 1:
        if (language == "Python")
          text += indent + "# a comment about the next step\n";
        else
          text += indent + "// a comment about the next step\n";
        break;
      case 2:
        if (language == "Python")
          text += indent + "\"\"\"Docstring line one.\n" + indent + "More words here.\n" + indent + "\"\"\"\n";
        else
          text += indent + "/*\n" + indent + " * Block comment body text.\n" + indent + " */\n";
        break;
      default:
        text += indent + "value_" + std::to_string(pick(1000)) + " = compute(alpha, beta + " +
                std::to_string(pick(100)) + ");\n";
    }
  }
  return text;
}

void count_lines_bench(benchmark::State& state, std::string_view language) {
  // Text and markers are built before the timed loop, so their cost stays out of the result.
  const std::string text = make_corpus(language);
  const auto markers = line_markers_of(language);
  const auto block = block_markers_of(language);
  for (auto _ : state) benchmark::DoNotOptimize(count_lines(text, markers, block));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void newline_count_bench(benchmark::State& state, std::string_view language) {
  const std::string text = make_corpus(language);
  for (auto _ : state) {
    size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    // After the last newline p equals end, so memchr searches zero bytes and returns null, which
    // ends the loop.
    while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
      ++lines;
      p = nl + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The second argument only labels the case; the third reaches the function as `language`.
BENCHMARK_CAPTURE(newline_count_bench, cpp, "C++");
BENCHMARK_CAPTURE(count_lines_bench, cpp, "C++");
BENCHMARK_CAPTURE(newline_count_bench, python, "Python");
BENCHMARK_CAPTURE(count_lines_bench, python, "Python");
BENCHMARK_CAPTURE(newline_count_bench, javascript, "JavaScript");
BENCHMARK_CAPTURE(count_lines_bench, javascript, "JavaScript");

}  // namespace

BENCHMARK_MAIN();
