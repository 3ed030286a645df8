/*
 * Builds the index of a first-parent chain, one record per commit from oldest to newest, reusing
 * what an earlier index already knows. An earlier index is first stripped of figures that may no
 * longer hold; the build then settles the chain, takes over matching records and runs passes for
 * what is missing. The changes pass goes before the lines pass because it can hand over blob line
 * counts and tree deltas. Records refer by position to two shared arrays, the authors and the
 * language lines, so copying a record between indexes means translating both. Two indexes of the
 * same state can also be merged.
 */
#include "history/index/history_index.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "history/git/attribute_state.h"
#include "history/git/history_progress.h"
#include "history/git/repository.h"
#include "history/index/history_changes.h"
#include "history/index/history_slices.h"

namespace tallyra {
namespace {

// Walks far enough back from a moved HEAD before the full walk takes over
// (it reads commits faster than one lookup at a time).
constexpr std::size_t kMaxExtension = 2000;

// Equal signatures share one slot of the index's author list. Commits are
// read on several threads, and each takes its author's slot as it is read:
// a long history keeps no signature per commit on the way.
class AuthorTable {
 public:
  // Seeded with the authors already in the list, so positions held by records taken from an
  // earlier index stay valid and known signatures get no second slot.
  explicit AuthorTable(std::vector<RawAuthor>& authors) : authors_(authors) {
    for (std::size_t i = 0; i < authors_.size(); ++i) slots_.emplace(key(authors_[i]), i);
  }

  // Safe to call from several threads at once.
  std::uint32_t add(const RawAuthor& author) {
    // The key is built before the lock is taken, to keep the locked part short.
    std::string known = key(author);
    const std::lock_guard lock(mutex_);
    // The list's size is the position the new author is about to get, so it has to be read before
    // the push.
    auto [at, added] = slots_.try_emplace(std::move(known), authors_.size());
    if (added) authors_.push_back(author);
    return static_cast<std::uint32_t>(at->second);
  }

  // Puts the slots from `first` on in the order `records` first use them,
  // whatever order the threads took them in, so that an index does not
  // depend on the threads.
  void order_from(std::size_t first, std::vector<CommitRecord>& records) {
    // Call it once the workers are done, as it takes no lock. With `first` 2 and new slots 2, 3
    // and 4, a chain that uses 4 and then 2 turns 4 into 2 and 2 into 3; slot 3, if no record uses
    // it, is dropped.
    const std::size_t count = authors_.size();
    if (first >= count) return;
    constexpr auto kUnset = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> moved(count - first, kUnset);
    std::vector<RawAuthor> ordered;
    ordered.reserve(count - first);
    for (CommitRecord& record : records) {
      if (!record.readable || record.author < first) continue;
      std::uint32_t& slot = moved[record.author - first];
      if (slot == kUnset) {
        slot = static_cast<std::uint32_t>(first + ordered.size());
        // An author is moved out at its first use only; later records of the same slot find the
        // new position in `moved`.
        ordered.push_back(std::move(authors_[record.author]));
      }
      record.author = slot;
    }
    authors_.resize(first);
    authors_.insert(authors_.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));
    // Positions have changed, so the lookup is rebuilt to match the list.
    slots_.clear();
    for (std::size_t i = 0; i < authors_.size(); ++i) slots_.emplace(key(authors_[i]), i);
  }

 private:
  // libgit2's texts hold no NUL, so it separates them.
  static std::string key(const RawAuthor& author) {
    std::string key;
    // The sign keeps an absent part apart from an empty one: the name "Ann" without an email gives
    // "+Ann", NUL, "-", NUL, while an empty email would give "+" in place of "-".
    for (const std::optional<std::string>* part : {&author.name, &author.email}) {
      key += *part ? '+' : '-';
      if (*part) key += **part;
      key += '\0';
    }
    return key;
  }

  // Refers to the index's own list, so that index must stay in place while the table is in use.
  std::vector<RawAuthor>& authors_;
  std::unordered_map<std::string, std::size_t> slots_;
  std::mutex mutex_;
};

// What reading a commit gives: everything of its record but the parts.
struct Basics {
  git_oid tree;
  std::int64_t time;
  std::uint32_t author;  // its slot in the index's author list
};

Basics basics_of(const CommitHeader& commit, AuthorTable& authors) {
  return {commit.tree, commit.time, authors.add(commit.author)};
}

// The visitors write straight into `slots`, which must already have its full size and outlive the
// walk. Slot k belongs to one commit; the author table, which the workers share, does its own
// locking.
VisitorFactory basics_into(std::vector<std::optional<Basics>>& slots, AuthorTable& authors) {
  return [&slots, &authors](git_repository*) -> CommitVisitor {
    return [&slots, &authors](std::size_t k, const CommitHeader& commit) { slots[k] = basics_of(commit, authors); };
  };
}

// One build: the records, and what is known on the way.
class IndexBuilder {
 public:
  // The index must already hold the earlier authors, since their number is noted here as the start
  // of the new ones. The options are kept by reference, so a progress set after construction still
  // reaches the passes.
  IndexBuilder(std::string_view path, git_repository* repo, const ShallowCommits& cut, const HistoryOptions& options,
               HistoryIndex& index, const HistoryIndex* start, IndexStats& stats)
      : path_(path),
        repo_(repo),
        cut_(cut),
        options_(options),
        index_(index),
        start_(start),
        stats_(stats),
        authors_(index.authors),
        known_authors_(index.authors.size()) {}

  void take_over(const std::vector<git_oid>& chain) {
    std::unordered_map<git_oid, const CommitRecord*, OidHash, OidEqual> earlier;
    if (start_) {
      earlier.reserve(start_->records.size());
      // Unreadable records are left out, so their commits start afresh and are tried again.
      for (const auto& record : start_->records)
        if (record.readable) earlier.emplace(record.id, &record);
    }
    index_.records.resize(chain.size());
    if (start_) index_.language_lines.reserve(start_->language_lines.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      CommitRecord& record = index_.records[i];
      if (auto found = earlier.find(chain[i]); found != earlier.end()) {
        record = *found->second;                // author indexes stay: the list was copied
        record.cut = cut_.contains(record.id);  // its changes went if this moved
        // The copied offset points into the earlier index's array. It is cleared and the run
        // appended to this index's array, so runs of commits that left the chain are not carried
        // along.
        record.lines_at = record.languages = 0;
        if (record.has_lines) index_.set_lines(record, start_->lines_of(*found->second));
        ++stats_.reused;
      } else {
        record.id = chain[i];
      }
    }
  }

  // The weights of the passes a build of `parts` makes, given what
  // `take_over` left to compute.
  std::uint64_t plan(unsigned parts) const {
    using namespace pass_weight;
    // An unreadable commit counts as lacking both parts, and either pass reads it on its way.
    // Reading therefore has a weight of its own only when neither pass will run.
    std::uint64_t weight = 0;
    const auto lacks = [this](auto test) { return std::any_of(index_.records.begin(), index_.records.end(), test); };
    const bool changes =
        (parts & kChangesPart) && lacks([](const CommitRecord& r) { return !r.readable || !r.has_changes; });
    const bool lines = (parts & kLinesPart) && lacks([](const CommitRecord& r) { return !r.readable || !r.has_lines; });
    if (changes) weight += kRead + kTrees + kDiffs;
    if (lines) weight += (options_.naive_tree_count ? kRead : kRead + kTrees + kBlobLines) + kCount;
    if (!changes && !lines && lacks([](const CommitRecord& r) { return !r.readable; })) weight += kRead;
    return weight;
  }

  void changes(bool lines_follow) {
    const auto missing = indexes([](const CommitRecord& r) { return !r.readable || !r.has_changes; });
    if (missing.empty()) return;
    // The missing commits may lie apart in the chain; slot k of every result belongs to record
    // missing[k]. With 3 and 7 missing, slot 1 fills record 7.
    const std::vector<git_oid> ids = ids_of(missing);
    std::vector<std::optional<Basics>> basics(ids.size());
    std::vector<char> exact;
    std::unordered_set<std::string> folders;
    ChangeExtras extras{.exact = &exact, .folders = &folders};
    // With a lines pass to follow, the blob line counts and deltas are kept from the diffs,
    // sparing that pass a second read of the blobs. The naive count uses neither.
    if (lines_follow && !options_.naive_tree_count) {
      extras.lines = &known_blobs_;
      extras.deltas = &deltas_;
      deltas_for_ = missing;
    }
    const auto changes =
        history_line_changes(path_, {repo_, ids, &cut_}, options_, basics_into(basics, authors_), extras);
    take_basics(missing, basics);
    for (std::size_t k = 0; k < missing.size(); ++k) {
      // No figures in a slot means the commit could not be read, and its record stays without
      // changes.
      if (!changes[k]) continue;
      CommitRecord& record = index_.records[missing[k]];
      record.has_changes = true;
      // Figures from the library diff are never marked exact, so `usable_start` drops them and a
      // later build computes them again.
      record.exact_changes = exact[k] && !options_.library_diff;
      record.changes = *changes[k];
    }
    stats_.diffed += missing.size();
    // One fingerprint speaks for reused and new records alike, so it has to cover the folders of
    // both. Sorting gives the set a fixed order, which `merge_index` relies on when it compares
    // the lists.
    folders.insert(index_.attribute_folders.begin(), index_.attribute_folders.end());
    index_.attribute_folders.assign(folders.begin(), folders.end());
    std::sort(index_.attribute_folders.begin(), index_.attribute_folders.end());
    index_.attributes = attribute_fingerprint(repo_, index_.attribute_folders);
  }

  void lines() {
    const auto missing = indexes([](const CommitRecord& r) { return !r.readable || !r.has_lines; });
    if (missing.empty()) return;
    const std::vector<git_oid> ids = ids_of(missing);
    const auto unread = indexes_of(missing, [](const CommitRecord& r) { return !r.readable; });
    // Empty means that no changes pass left line counts behind. The walk made here then supplies
    // them, along with the deltas and the commits' basics; otherwise only the commits still unread
    // are tried.
    if (!options_.naive_tree_count && known_blobs_.empty()) {
      // The blobs the commits add or change, read file by file.
      std::vector<std::optional<Basics>> basics(ids.size());
      BlobLines found =
          history_blob_lines(path_, {repo_, ids, &cut_}, options_, basics_into(basics, authors_), &deltas_);
      deltas_for_ = missing;
      take_basics(missing, basics);
      known_blobs_.merge(found);
    } else {
      read_basics(unread);
    }
    const TipMemo* tip = start_ ? &start_->tip : nullptr;
    // The deltas serve when the pass that found them went through the same
    // commits.
    const TreeDeltas* deltas = missing == deltas_for_ && deltas_.known.size() == missing.size() ? &deltas_ : nullptr;
    std::vector<CommitRecord>& records = index_.records;
    std::mutex joining;
    if (options_.progress) options_.progress->begin_pass(ids.size(), pass_weight::kCount);
    for_each_history_index(
        path_, {repo_, ids, &cut_}, options_, [&](git_repository* repo, Direction, const NextIndex& next) {
          TreeLineCounter counter(repo, options_.naive_tree_count,
                                  {&known_blobs_, tip ? &tip->blobs : nullptr, tip ? &tip->trees : nullptr});
          // The runs of this worker's commits, joined to the index's array
          // when it is done (their offsets are into `runs` until then).
          std::vector<LanguageLines> runs;
          std::vector<std::size_t> counted;
          // Takes the offset before appending, so that it marks where this commit's run begins.
          const auto keep = [&](CommitRecord& record, std::span<const LanguageLines> lines) {
            record.lines_at = static_cast<std::uint32_t>(runs.size());
            record.languages = static_cast<std::uint16_t>(lines.size());
            runs.insert(runs.end(), lines.begin(), lines.end());
          };
          // The counts of the commit this worker did last, when known in
          // full: the next one is often its neighbour.
          CarriedTally carried;
          std::size_t last = 0;
          // Moves the carried counts to a neighbour without reading its tree. From slot 5, slot 6
          // is reached by applying the delta of 6, and slot 4 by undoing the delta of 5, which is
          // the step from 4 to 5. Any other jump, or an unknown delta, asks for a full count.
          const auto step = [&](std::size_t k) {
            if (!deltas || !carried.ready()) return false;
            if (k == last + 1 && deltas->known[k]) return carried.step(deltas->of(k), true);
            if (k + 1 == last && deltas->known[last]) return carried.step(deltas->of(last), false);
            return false;
          };
          while (const auto k = next()) {
            CommitRecord& record = records[missing[*k]];
            if (!record.readable) {
              carried.clear();
              continue;
            }
            // Set even if the tree turns out unreadable: the record then has no languages and is
            // not exact, so `usable_start` has it counted again.
            record.has_lines = true;
            const bool stepped = step(*k);
            // Updated only after the step, which compares k with the commit done before.
            last = *k;
            if (stepped) {
              // Its root tree was read by the changes pass, and every blob it changed.
              record.tree_readable = true;
              record.exact_lines = true;
              counted.push_back(missing[*k]);
              keep(record, carried.lines());
              continue;
            }
            TreePtr tree = lookup_tree(repo, record.tree);
            record.tree_readable = tree != nullptr;
            record.exact_lines = false;
            record.lines_at = record.languages = 0;
            // The carried counts no longer belong to the latest commit, so they are dropped until
            // a full count replaces them.
            carried.clear();
            if (!tree) continue;
            counted.push_back(missing[*k]);
            if (options_.naive_tree_count) {
              keep(record, naive_tree_tally(repo, tree.get()));
            } else {
              const TreeTally& tally = counter.tally(record.tree);
              keep(record, tally.lines);
              record.exact_lines = tally.complete;
              // An incomplete tally must not be carried, since its gaps would pass to neighbours
              // that are marked exact.
              if (tally.complete) carried.reset(tally.lines);
            }
          }
          const std::lock_guard lock(joining);
          // The base is read under the same lock as the append, so no other worker's runs slip in
          // between. With 40 entries already in the array, an offset of 3 becomes 43.
          const auto base = static_cast<std::uint32_t>(index_.language_lines.size());
          index_.language_lines.insert(index_.language_lines.end(), runs.begin(), runs.end());
          // Commits without a readable tree are not in `counted` and keep their empty run at 0.
          for (std::size_t i : counted) records[i].lines_at += base;
        });
    stats_.counted += missing.size();
    remember_tip();
  }

  void basics() {
    // Picks up the commits no pass has read; when no part is asked for, this is the only reading
    // done.
    read_basics(indexes([](const CommitRecord& r) { return !r.readable; }));
  }

  // The authors this build found, in the order of the chain.
  void order_authors() { authors_.order_from(known_authors_, index_.records); }

 private:
  template <typename Test>
  std::vector<std::size_t> indexes(Test test) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < index_.records.size(); ++i)
      if (test(index_.records[i])) found.push_back(i);
    return found;
  }

  template <typename Test>
  std::vector<std::size_t> indexes_of(const std::vector<std::size_t>& among, Test test) const {
    std::vector<std::size_t> found;
    for (std::size_t i : among)
      if (test(index_.records[i])) found.push_back(i);
    return found;
  }

  std::vector<git_oid> ids_of(const std::vector<std::size_t>& at) const {
    std::vector<git_oid> ids;
    ids.reserve(at.size());
    for (std::size_t i : at) ids.push_back(index_.records[i].id);
    return ids;
  }

  void take_basics(const std::vector<std::size_t>& at, std::vector<std::optional<Basics>>& basics) {
    for (std::size_t k = 0; k < at.size(); ++k) {
      CommitRecord& record = index_.records[at[k]];
      // A record that is already readable keeps its basics and is not counted as read a second
      // time.
      if (record.readable || !basics[k]) continue;
      set_basics(record, *basics[k]);
    }
  }

  void read_basics(const std::vector<std::size_t>& at) {
    if (at.empty()) return;
    if (options_.progress) options_.progress->begin_pass(at.size(), pass_weight::kRead);
    HistoryTicks ticks(options_.progress);
    for (std::size_t i : at) {
      // A stop leaves the rest unread; `build_history_index` then gives an error instead of the
      // partial index.
      if (!ticks.step()) return;
      CommitRecord& record = index_.records[i];
      if (record.readable) continue;
      if (auto commit = read_commit_header(repo_, record.id)) set_basics(record, basics_of(*commit, authors_));
    }
  }

  void set_basics(CommitRecord& record, const Basics& basics) {
    record.readable = true;
    record.cut = cut_.contains(record.id);
    record.tree = basics.tree;
    record.time = basics.time;
    record.author = basics.author;
    ++stats_.read;
  }

  // The tip's subtree tallies and blob lines, for the next build.
  void remember_tip() {
    // The memo copied from the earlier index describes its tip, so it goes first, even if nothing
    // replaces it. The earlier index still has its own copy, which is read below.
    index_.tip = {};
    if (options_.naive_tree_count || index_.records.empty()) return;
    const CommitRecord& tip = index_.records.back();
    if (!tip.readable || !tip.tree_readable) return;
    const TipMemo* earlier = start_ ? &start_->tip : nullptr;
    TreeLineCounter counter(repo_, false, {&known_blobs_, earlier ? &earlier->blobs : nullptr, nullptr});
    // Has to come before the tally, so that the blob lines met on the way are recorded.
    counter.record_blob_lines(&index_.tip.blobs);
    counter.tally(tip.tree);
    // Incomplete tallies are left out, because the next build takes these as ready answers for
    // unchanged subtrees.
    for (const auto& [id, tally] : counter.trees())
      if (tally.complete) index_.tip.trees.emplace(id, tally);
  }

  std::string_view path_;
  git_repository* repo_;
  const ShallowCommits& cut_;
  const HistoryOptions& options_;
  HistoryIndex& index_;
  const HistoryIndex* start_;
  IndexStats& stats_;
  AuthorTable authors_;
  std::size_t known_authors_;  // the authors the index held before
  // Filled by the changes pass when lines follow, otherwise by the lines pass itself.
  BlobLines known_blobs_;
  // From the changes pass, for the lines pass: the deltas of the commits it
  // went through (their indexes into the records).
  TreeDeltas deltas_;
  std::vector<std::size_t> deltas_for_;
};

}  // namespace

// Appends the run and points the record at it: with 7 entries present, a run of 2 gives offset 7
// and length 2. `lines` must not lie in this index's own array, which may move as it grows.
void HistoryIndex::set_lines(CommitRecord& record, std::span<const LanguageLines> lines) {
  record.lines_at = static_cast<std::uint32_t>(language_lines.size());
  record.languages = static_cast<std::uint16_t>(lines.size());
  language_lines.insert(language_lines.end(), lines.begin(), lines.end());
}

bool HistoryIndex::covers(unsigned parts) const {
  // Inexact figures count as present, and with no parts asked for readability alone decides. An
  // index without records covers everything.
  return std::all_of(records.begin(), records.end(), [parts](const CommitRecord& record) {
    return record.readable && (!(parts & kChangesPart) || record.has_changes) &&
           (!(parts & kLinesPart) || record.has_lines);
  });
}

Result<HistoryIndex> build_history_index(std::string_view path, git_repository* repo, const RepositoryState& state,
                                         const HistoryIndex* start, unsigned parts, const HistoryOptions& options,
                                         IndexStats* stats) {
  IndexStats ignored;
  IndexStats& counts = stats ? *stats : ignored;
  const ShallowCommits cut = read_shallow_commits(repo);
  // A chain walked for another shallow boundary ends elsewhere: walk again.
  const bool same_boundary = start && start->state.shallow == state.shallow;
  std::vector<git_oid> chain;
  // With HEAD and boundary both unchanged, the earlier records already spell out the chain and no
  // commit is walked.
  if (same_boundary && git_oid_equal(&start->state.head, &state.head)) {
    for (const auto& record : start->records) chain.push_back(record.id);
  } else {
    std::optional<std::vector<git_oid>> extended;
    if (same_boundary) {
      std::vector<git_oid> known;
      for (const auto& record : start->records) known.push_back(record.id);
      extended = extend_first_parent_chain(repo, state.head, known, kMaxExtension, cut);
    }
    if (extended) {
      chain = std::move(*extended);
    } else {
      auto walked = first_parent_ids(repo);
      if (!walked) return Error{walked.error()};
      chain = std::move(*walked);
    }
  }

  // Checked before the costly passes begin.
  if (is_cancelled(options.listener)) return Error{"stopped"};
  HistoryIndex index;
  index.state = state;
  // These copies come before the builder is made, since reused records point into the author list.
  // They also stand as they are if a pass finds nothing to do, so a build that counts no lines
  // keeps the tip memo.
  if (start) {
    index.authors = start->authors;
    index.attribute_folders = start->attribute_folders;
    index.attributes = start->attributes;
    index.tip = start->tip;
  }
  // A copy, because the progress can only be made once the builder has taken over the chain and
  // planned its weights; the builder sees it through its reference.
  HistoryOptions passes = options;
  IndexBuilder builder(path, repo, cut, passes, index, start, counts);
  builder.take_over(chain);
  HistoryProgress progress(options.listener, chain.size(), builder.plan(parts));
  passes.progress = &progress;
  if (parts & kChangesPart) builder.changes((parts & kLinesPart) != 0);
  if (parts & kLinesPart) builder.lines();
  builder.basics();
  // Comes after the last pass that can add authors.
  builder.order_authors();
  // Stopped passes leave records half filled, so the index is given up here and not returned.
  if (progress.cancelled()) return Error{"stopped"};
  progress.finish();
  return index;
}

std::optional<HistoryIndex> usable_start(git_repository* repo, const RepositoryState& state, HistoryIndex start,
                                         unsigned parts) {
  // An earlier index serves only the same key and identity; a moved HEAD or shallow boundary does
  // not rule it out.
  if (start.state.key != state.key || start.state.identity != state.identity) return std::nullopt;
  std::optional<ShallowCommits> cut;
  if (start.state.shallow != state.shallow) cut = read_shallow_commits(repo);
  bool any_changes = false;
  for (auto& record : start.records) {
    // A commit that became cut, or ceased to be, is now diffed against something else. Its line
    // counts depend on its own tree alone and stay.
    if (cut && record.cut != cut->contains(record.id)) record.has_changes = false;
    if (!record.readable) {
      const git_oid id = record.id;
      // Back to a bare id, so that the build reads the commit again.
      record = CommitRecord{};
      record.id = id;
    }
    if (!record.exact_changes) record.has_changes = false;
    if (!record.exact_lines) record.has_lines = false;
    any_changes = any_changes || record.has_changes;
  }
  // The attributes are looked at only when changes are wanted. Otherwise the figures stay beside
  // their old fingerprint, and a later call can still compare it.
  if ((parts & kChangesPart) && any_changes &&
      attribute_fingerprint(repo, start.attribute_folders) != start.attributes) {
    for (auto& record : start.records) record.has_changes = false;
    // No diff that used these folders is left; the changes pass gathers them anew.
    start.attribute_folders.clear();
  }
  return start;
}

void merge_index(HistoryIndex& into, const HistoryIndex& other) {
  // Records are matched by position, so indexes of different states or lengths are left unmerged.
  if (!(into.state == other.state) || into.records.size() != other.records.size()) return;
  const bool into_has_changes =
      std::any_of(into.records.begin(), into.records.end(), [](const CommitRecord& r) { return r.has_changes; });
  // Without changes of its own, `into` has no figures tied to its fingerprint and can adopt the
  // other's, which makes the two agree below.
  if (!into_has_changes) {
    into.attribute_folders = other.attribute_folders;
    into.attributes = other.attributes;
  }
  // An index has one fingerprint for all its changes, so figures computed under different
  // attributes must not be mixed.
  const bool changes_agree = into.attributes == other.attributes && into.attribute_folders == other.attribute_folders;
  AuthorTable authors(into.authors);
  for (std::size_t i = 0; i < into.records.size(); ++i) {
    CommitRecord& mine = into.records[i];
    const CommitRecord& theirs = other.records[i];
    if (!git_oid_equal(&mine.id, &theirs.id) || !theirs.readable) continue;
    if (!mine.readable) {
      CommitRecord copy = theirs;
      // Author positions differ between the two lists: slot 5 there may be slot 2 here, so the
      // signature is looked up or added.
      copy.author = authors.add(other.authors[theirs.author]);
      copy.has_changes = copy.has_changes && changes_agree;
      // The offset refers to the other index's array; the run is copied over and a new offset set.
      copy.lines_at = copy.languages = 0;
      if (copy.has_lines) into.set_lines(copy, other.lines_of(theirs));
      mine = copy;
      continue;
    }
    // Only gaps are filled: figures already here stay, even if they are inexact and the other's
    // are exact.
    if (!mine.has_changes && theirs.has_changes && changes_agree) {
      mine.has_changes = true;
      mine.exact_changes = theirs.exact_changes;
      mine.changes = theirs.changes;
    }
    if (!mine.has_lines && theirs.has_lines) {
      mine.has_lines = true;
      mine.tree_readable = theirs.tree_readable;
      mine.exact_lines = theirs.exact_lines;
      into.set_lines(mine, other.lines_of(theirs));
    }
  }
  // The memo is taken whole or not at all, never blended from two indexes.
  if (into.tip.trees.empty() && into.tip.blobs.empty()) into.tip = other.tip;
}

}  // namespace tallyra
