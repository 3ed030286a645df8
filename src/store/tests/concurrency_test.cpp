// Load-change-save commands running at the same time, in one process and
// across processes, lose no change and never read a partial document.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "base/testing/child_process.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

std::string seeded_list(int seeds) {
  Json list = Json::array();
  for (int i = 0; i < seeds; ++i) list.push_back(Json{{"id", "seed-" + std::to_string(i)}});
  return list.dump();
}

// Checks the final list: exactly the upserted ids of every writer, each
// writer's ids newest first (every upsert inserts at the front), no seed left.
// Reports how many upserts were lost so a failure shows the size of the damage.
void expect_every_upsert_kept(const std::string& loaded, int writers, int per_writer) {
  const Json list = Json::parse(loaded);
  std::map<std::string, size_t> position;
  for (size_t i = 0; i < list.size(); ++i) position[list[i].value("id", "")] = i;
  int lost = 0;
  for (int w = 0; w < writers; ++w) {
    size_t previous = list.size();
    for (int i = 0; i < per_writer; ++i) {
      auto found = position.find("w" + std::to_string(w) + "-" + std::to_string(i));
      if (found == position.end()) {
        ++lost;
        continue;
      }
      EXPECT_LT(found->second, previous) << found->first << " is not before its predecessor";
      previous = found->second;
    }
  }
  EXPECT_EQ(lost, 0) << "upserts lost out of " << writers * per_writer;
  EXPECT_EQ(list.size(), static_cast<size_t>(writers * per_writer)) << "seeds or duplicates left";
}

class Concurrency : public StoreTest {};

TEST_F(Concurrency, ThreadsLoseNoProjectChange) {
  constexpr int kWriters = 8, kPerWriter = 200, kSeeds = 50;
  write_document("local_projects", seeded_list(kSeeds));
  std::vector<std::atomic<int>> confirmed(kWriters);
  std::atomic<int> deleted{0};
  std::atomic<bool> writing{true};
  std::atomic<int> failures{0}, bad_reads{0}, reads{0};

  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kPerWriter; ++i) {
        const std::string id = "w" + std::to_string(w) + "-" + std::to_string(i);
        if (outcome(call("upsert_project", R"({"project": {"id": ")" + id + R"(", "n": 1}})")) != "null") {
          ++failures;
        }
        confirmed[w].store(i + 1);
      }
    });
  }
  std::thread deleter([&] {
    for (int i = 0; i < kSeeds; ++i) {
      if (outcome(call("delete_project", R"({"id": "seed-)" + std::to_string(i) + R"("})")) != "null") {
        ++failures;
      }
      deleted.store(i + 1);
    }
  });
  // Every load sees every change confirmed before it started: a partial
  // document (loaded as []) or a lost change shows up here.
  std::thread reader([&] {
    while (writing.load()) {
      std::vector<int> before(kWriters);
      for (int w = 0; w < kWriters; ++w) before[w] = confirmed[w].load();
      const int deleted_before = deleted.load();
      auto answer = call("load_projects");
      ++reads;
      std::set<std::string> ids;
      for (const Json& project : Json::parse(*answer)) ids.insert(project.value("id", ""));
      bool complete = true;
      for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < before[w]; ++i) {
          complete = complete && ids.count("w" + std::to_string(w) + "-" + std::to_string(i));
        }
      }
      for (int i = 0; i < deleted_before; ++i) complete = complete && !ids.count("seed-" + std::to_string(i));
      if (!complete) ++bad_reads;
    }
  });
  for (auto& thread : threads) thread.join();
  deleter.join();
  writing.store(false);
  reader.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(bad_reads.load(), 0) << "of " << reads.load() << " loads";
  expect_every_upsert_kept(*call("load_projects"), kWriters, kPerWriter);
}

TEST_F(Concurrency, ThreadsLoseNoCacheEntry) {
  constexpr int kWriters = 4, kPerWriter = 50;
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kPerWriter; ++i) {
        const std::string key = "k" + std::to_string(w) + "-" + std::to_string(i);
        EXPECT_EQ(outcome(call("save_home_hq_cache", R"({"cacheKey": ")" + key + R"(", "payload": ")" + key + "\"}")),
                  "null");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const Json map = Json::parse(read_document("home_hq_cache"));
  EXPECT_EQ(map.size(), static_cast<size_t>(kWriters * kPerWriter));
  for (const auto& [key, payload] : map.items()) EXPECT_EQ(payload, key);
}

// A settings read that finds no document writes the defaults; it must never
// write them over an update that landed in the meantime.
TEST_F(Concurrency, SettingsFallbackNeverOverwritesAnUpdate) {
  const std::string mine = R"({"excluded_expressions":["mine"],"follow_symlinks":true})";
  for (int round = 0; round < 40; ++round) {
    std::error_code ignored;
    std::filesystem::remove(document("scan_settings"), ignored);
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
      readers.emplace_back([&] { EXPECT_TRUE(call("get_scan_settings")); });
    }
    EXPECT_EQ(outcome(call("update_scan_settings", R"({"settings": )" + mine + "}")), "null");
    for (auto& reader : readers) reader.join();
    ASSERT_EQ(Json::parse(read_document("scan_settings")).dump(), mine) << "round " << round;
  }
}

// Two processes of the command-line door upserting at once, with a third
// deleting: the document's file lock must order them.
TEST_F(Concurrency, ProcessesLoseNoProjectChange) {
  constexpr int kWriters = 2, kPerWriter = 200, kSeeds = 40;
  write_document("local_projects", seeded_list(kSeeds));
  const std::string upserts =
      "i=0; while [ $i -lt $2 ]; do \"$0\" invoke upsert_project "
      "\"{\\\"project\\\": {\\\"id\\\": \\\"$1-$i\\\"}}\" >/dev/null || exit 1; i=$((i+1)); done";
  const std::string deletes =
      "i=0; while [ $i -lt $1 ]; do \"$0\" invoke delete_project "
      "\"{\\\"id\\\": \\\"seed-$i\\\"}\" >/dev/null || exit 1; i=$((i+1)); done";
  std::vector<std::thread> children;
  std::atomic<int> failed{0};
  for (int w = 0; w < kWriters; ++w) {
    children.emplace_back([&, w] {
      const int status =
          run_child({"/bin/sh", "-c", upserts, TALLYRA_BINARY, "w" + std::to_string(w), std::to_string(kPerWriter)});
      if (status != 0) ++failed;
    });
  }
  children.emplace_back([&] {
    if (run_child({"/bin/sh", "-c", deletes, TALLYRA_BINARY, std::to_string(kSeeds)}) != 0) ++failed;
  });
  for (auto& child : children) child.join();
  EXPECT_EQ(failed.load(), 0);
  expect_every_upsert_kept(*call("load_projects"), kWriters, kPerWriter);
}

}  // namespace
}  // namespace tallyra::testing
