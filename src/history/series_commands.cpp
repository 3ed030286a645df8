// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain. Their answers have a row per
// commit, so they are written as text straight from the index (the JSON
// forms read that text back).
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/json_writer.h"
#include "history/commands.h"
#include "history/git/text.h"
#include "history/history_access.h"
#include "history/history_damage.h"
#include "languages/catalog.h"

namespace tallyra {
namespace {

// Catalog indexes in the order of their languages' names: the order of the
// answers' language keys.
class NameOrder {
 public:
  NameOrder() : languages_(all_languages()) {
    for (std::size_t i = 0; i < rank_.size(); ++i) rank_[i] = static_cast<std::uint8_t>(i);
    std::sort(rank_.begin(), rank_.begin() + static_cast<std::ptrdiff_t>(languages_.size()),
              [this](std::uint8_t a, std::uint8_t b) { return languages_[a].name < languages_[b].name; });
    // Each name is escaped once here, not once per row.
    keys_.reserve(languages_.size());
    for (const LanguageDef& language : languages_) keys_.emplace_back(language.name);
  }

  // The tally's entries in name order, in `buffer` (one per catalog
  // language, so it holds any tally).
  std::span<const LanguageLines> sorted(std::span<const LanguageLines> tally,
                                        std::array<LanguageLines, 256>& buffer) const {
    const auto end = std::copy(tally.begin(), tally.end(), buffer.begin());
    std::sort(buffer.begin(), end, [this](const auto& a, const auto& b) { return name(a.first) < name(b.first); });
    return {buffer.data(), tally.size()};
  }

  std::string_view name(std::uint8_t language) const { return languages_[language].name; }
  // The name as a member of an answer's object.
  const JsonKey& key(std::uint8_t language) const { return keys_[language]; }
  // Every catalog index, in name order.
  std::span<const std::uint8_t> all() const { return {rank_.data(), languages_.size()}; }

 private:
  std::span<const LanguageDef> languages_;
  std::array<std::uint8_t, 256> rank_{};
  std::vector<JsonKey> keys_;
};

// `buffer` is the caller's, one for every row: a pair's constructor clears
// it, 4 KiB a time.
void write_counts(JsonWriter& writer, const NameOrder& order, std::span<const LanguageLines> tally,
                  std::array<LanguageLines, 256>& buffer) {
  writer.begin_object();
  for (const auto& [language, lines] : order.sorted(tally, buffer)) {
    writer.key(order.key(language));
    writer.value(lines);
  }
  writer.end_object();
}

Result<std::string> loc_evolution_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kLinesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return std::string("[]");
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kLinesPart, options); !damage) return Error{damage.error()};
  }
  const auto counted = [](const CommitRecord& record) { return record.readable && record.tree_readable; };
  // Every element carries every language any element has.
  std::array<bool, 256> present{};
  for (const CommitRecord& record : index->records)
    if (counted(record))
      for (const auto& [language, lines] : index->lines_of(record)) present[language] = true;
  const NameOrder order;
  std::vector<std::uint8_t> languages;
  for (std::uint8_t language : order.all())
    if (present[language]) languages.push_back(language);
  JsonWriter writer;
  // At most: a key and a number of twenty digits per language and row.
  std::size_t row = 2;
  for (std::uint8_t language : languages) row += order.key(language).size() + 1 + 20;
  writer.reserve(2 + index->records.size() * row);
  writer.begin_array();
  std::array<std::uint64_t, 256> lines_of{};
  for (const CommitRecord& record : index->records) {
    if (!counted(record)) continue;
    const auto tally = index->lines_of(record);
    for (const auto& [language, lines] : tally) lines_of[language] = lines;
    writer.begin_object();
    for (std::uint8_t language : languages) {
      writer.key(order.key(language));
      writer.value(lines_of[language]);
    }
    writer.end_object();
    for (const auto& [language, lines] : tally) lines_of[language] = 0;
  }
  writer.end_array();
  return std::move(writer).finish();
}

// The members of an activity row, in the order they are written.
struct ActivityKeys {
  JsonKey commit_oid{"commit_oid"};
  JsonKey timestamp{"timestamp"};
  JsonKey date{"date"};
  JsonKey additions{"additions"};
  JsonKey deletions{"deletions"};
  JsonKey total_loc{"total_loc"};
  JsonKey loc_by_language{"loc_by_language"};

  std::size_t size() const {
    return commit_oid.size() + timestamp.size() + date.size() + additions.size() + deletions.size() + total_loc.size() +
           loc_by_language.size();
  }
};

Result<std::string> commit_activity_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kChangesPart | kLinesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return std::string("[]");
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kChangesPart | kLinesPart, options); !damage)
      return Error{damage.error()};
  }
  const NameOrder order;
  const ActivityKeys keys;
  std::array<LanguageLines, 256> buffer;
  JsonWriter writer;
  // At most, per row: the keys, the quoted id, four numbers of twenty
  // digits, the quoted date, the brackets and commas; and a key and a number
  // per language.
  const std::size_t fixed_row = keys.size() + 42 + 4 * 20 + 64 + 12;
  std::size_t size = 2;
  for (const CommitRecord& record : index->records) {
    if (!record.readable) continue;
    size += fixed_row;
    for (const auto& [language, lines] : index->lines_of(record)) size += order.key(language).size() + 1 + 20;
  }
  writer.reserve(size);
  writer.begin_array();
  for (const CommitRecord& record : index->records) {
    if (!record.readable) continue;
    std::uint64_t total = 0;
    const auto tally = index->lines_of(record);
    for (const auto& [language, lines] : tally) total += lines;
    writer.begin_object();
    writer.key(keys.commit_oid);
    writer.value(oid_text(record.id));
    writer.key(keys.timestamp);
    writer.value(record.time);
    writer.key(keys.date);
    writer.value(utc_date_string(record.time));
    writer.key(keys.additions);
    writer.value(record.changes.additions);
    writer.key(keys.deletions);
    writer.value(record.changes.deletions);
    writer.key(keys.total_loc);
    writer.value(total);
    writer.key(keys.loc_by_language);
    write_counts(writer, order, tally, buffer);
    writer.end_object();
  }
  writer.end_array();
  return std::move(writer).finish();
}

Result<Json> json_of(Result<std::string> text) {
  if (!text) return Error{text.error()};
  return parse_json(*text);
}

}  // namespace

Result<std::string> loc_evolution_text(std::string_view path, const HistoryOptions& options) {
  return loc_evolution_from(path, options, true);
}

Result<std::string> commit_activity_text(std::string_view path, const HistoryOptions& options) {
  return commit_activity_from(path, options, true);
}

Result<Json> loc_evolution_result(std::string_view path, const HistoryOptions& options) {
  return json_of(loc_evolution_from(path, options, true));
}

Result<Json> commit_activity_result(std::string_view path, const HistoryOptions& options) {
  return json_of(commit_activity_from(path, options, true));
}

Json loc_evolution(std::string_view path, const HistoryOptions& options) {
  auto answer = json_of(loc_evolution_from(path, options, false));
  return answer ? std::move(*answer) : Json::array();
}

Json commit_activity(std::string_view path, const HistoryOptions& options) {
  auto answer = json_of(commit_activity_from(path, options, false));
  return answer ? std::move(*answer) : Json::array();
}

HistoryOptions history_options_for(const CallContext& call) {
  HistoryOptions options = history_options_from_environment();
  options.listener = call.progress;
  return options;
}

TextAnswer get_loc_evolution_command(const CallContext& call) { return answer_history_text(call, loc_evolution_text); }

TextAnswer get_commit_activity_command(const CallContext& call) {
  return answer_history_text(call, commit_activity_text);
}

}  // namespace tallyra
