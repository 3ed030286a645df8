/*
 * Turns a history index into one string of bytes and back, refusing input that does not check out.
 * `Writer` and `Reader` mirror each other, and so does each write and read function built on them:
 * fields carry no names, so both sides must keep the same order, and a change of layout needs a
 * new format version. Both decoders go through `summary_end` first, then compare checksums, and
 * parse only after that. A failed read yields zero or empty values and is remembered, so callers
 * may read on and check once at the end.
 */
#include "history/cache/index_codec.h"

#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "history/git/fingerprint.h"
#include "history/index/index_contributors.h"
#include "languages/catalog.h"

namespace tallyra {
namespace {

// Its eight bytes are counted in `kIndexHeaderSize`, so a different length would shift the header
// fields.
constexpr std::string_view kMagic = "TLYHIST\n";
// A summary larger than this is not one this code wrote (it holds a path).
constexpr std::uint64_t kLargestSummary = std::uint64_t{1} << 20;

// These bits are stored in the entry, one byte per record, so their values are part of the format.
enum RecordFlag : std::uint8_t { kReadable = 1, kChanges = 2, kLines = 4, kTreeReadable = 8, kCut = 16 };

class Writer {
 public:
  // Lowest byte first whatever the machine's own order: 0x0102 in four bytes is 02 01 00 00. Bytes
  // of the value beyond `bytes` are dropped.
  void fixed(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  // Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes AC
  // 02. Small values take one byte, the largest ten.
  void number(std::uint64_t value) {
    while (value >= 0x80) {
      out_ += static_cast<char>((value & 0x7F) | 0x80);
      value >>= 7;
    }
    out_ += static_cast<char>(value);
  }
  // Moves the sign into the lowest bit so that small negative values stay short too: -1 becomes 1,
  // 1 becomes 2 and -2 becomes 3.
  void signed_number(std::int64_t value) {
    number((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
  }
  void text(std::string_view bytes) {
    number(bytes.size());
    out_ += bytes;
  }
  void oid(const git_oid& id) { out_.append(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ); }
  // A language takes one byte and its lines at least one more, which is the minimum of two that
  // `Reader::tally` counts with.
  void tally(std::span<const LanguageLines> tally) {
    number(tally.size());
    for (const auto& [language, lines] : tally) {
      out_ += static_cast<char>(language);
      number(lines);
    }
  }
  // `inner`'s bytes after their length, so that a reader can step over them.
  void section(const Writer& inner) { text(inner.out_); }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads what `Writer` wrote; any read past the end or out of range makes it
// fail, and it stays failed.
class Reader {
 public:
  // Keeps a view, not a copy: the bytes must outlive the reader and the views `section` gives out.
  explicit Reader(std::string_view bytes) : in_(bytes) {}

  bool ok() const { return ok_; }
  // False for leftover bytes as well as for a failed read, so a decoder that ends with this
  // accepts input of the exact length alone.
  bool done() const { return ok_ && at_ == in_.size(); }

  std::uint64_t fixed(int bytes) {
    if (!take(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t value = 0;
    // `take` has already moved `at_` past the bytes, so they are read from behind it. The unsigned
    // cast keeps a byte of 0x80 or more from spreading its sign over the higher bits.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in_[at_ - bytes + i])} << (8 * i);
    return value;
  }
  std::uint64_t number() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!take(1)) return 0;
      const auto byte = static_cast<unsigned char>(in_[at_ - 1]);
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if (!(byte & 0x80)) return value;
    }
    // Ten bytes cover all 64 bits, so a tenth byte that still announces another is refused.
    ok_ = false;
    return 0;
  }
  std::int64_t signed_number() {
    const std::uint64_t value = number();
    // An odd value turns the right side into all ones, which flips every bit: 3 gives 1 with its
    // bits flipped, -2. An even value is just halved.
    return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
  }
  // A count of items that each take at least `item_bytes`: never more than
  // the bytes left could hold.
  std::size_t count(std::size_t item_bytes) {
    const std::uint64_t value = number();
    // Callers size their vectors by this count, so it is held against the input first: with 100
    // bytes left and 21 per item, at most 4 pass. Dividing avoids the overflow a product of count
    // and item size could have.
    if (value > (in_.size() - at_) / std::max<std::size_t>(item_bytes, 1)) ok_ = false;
    return ok_ ? static_cast<std::size_t>(value) : 0;
  }
  std::string text() {
    const std::size_t size = count(1);
    if (!take(size)) return {};
    return std::string(in_.substr(at_ - size, size));
  }
  git_oid oid() {
    git_oid id{};
    if (take(GIT_OID_RAWSZ)) std::memcpy(id.id, in_.data() + at_ - GIT_OID_RAWSZ, GIT_OID_RAWSZ);
    return id;
  }
  // Languages in range and in strictly rising order, as tallies are kept:
  // the code that adds tallies up relies on it. Appended to `into`; gives
  // how many.
  std::size_t tally(std::vector<LanguageLines>& into) {
    const std::size_t size = count(2);
    const std::size_t languages = all_languages().size();
    if (size > languages) ok_ = false;
    // Starts below every language, so that 0 is accepted as the first; an unsigned byte could not
    // hold this.
    int previous = -1;
    for (std::size_t i = 0; i < size && ok_; ++i) {
      const auto language = static_cast<std::uint8_t>(fixed(1));
      const std::uint64_t lines = number();
      // Equal counts as out of order, so a language listed twice is refused. The entry is still
      // appended below, which is harmless only because a failed reader makes the whole decode
      // fail.
      if (language >= languages || language <= previous) ok_ = false;
      previous = language;
      into.emplace_back(language, lines);
    }
    return ok_ ? size : 0;
  }
  LanguageTally tally() {
    LanguageTally entries;
    tally(entries);
    return entries;
  }
  // The bytes `Writer::section` wrote, to be read on their own (or not at all).
  std::string_view section() {
    const std::size_t size = count(1);
    if (!take(size)) return {};
    return in_.substr(at_ - size, size);
  }
  // For values that were read well but make no sense to the caller, such as an author number past
  // the list.
  void fail() { ok_ = false; }

 private:
  bool take(std::size_t bytes) {
    // `at_` is never past the end, so the subtraction cannot wrap, while `at_ + bytes` could with
    // a huge length.
    if (!ok_ || bytes > in_.size() - at_) {
      ok_ = false;
      return false;
    }
    at_ += bytes;
    return true;
  }

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// A commit's added or deleted lines: never negative, and at most 2^32, which
// takes sixteen diffed blobs of the largest size (512 MiB) in one commit. An
// entry claiming more is refused and rebuilt: taken as it is, such records
// would overflow the signed weekly and all-time sums (2^31 records of 2^32
// lines, an entry of more than 40 GB, are needed to reach 2^63).
bool plausible_change(std::int64_t lines) { return lines >= 0 && lines <= (std::int64_t{1} << 32); }

std::uint64_t checksum(std::string_view bytes) {
  Fingerprint print;
  print.add(bytes);
  return print.value();
}

void write_state(Writer& out, const RepositoryState& state) {
  out.text(state.key);
  out.oid(state.head);
  out.fixed(state.identity, 8);
  out.fixed(state.shallow, 8);
}

RepositoryState read_state(Reader& in) {
  RepositoryState state;
  state.key = in.text();
  state.head = in.oid();
  state.identity = in.fixed(8);
  state.shallow = in.fixed(8);
  return state;
}

// The summary: enough to answer without the records. The contributor count
// is written as count + 1, 0 when the index has none.
void write_summary(Writer& out, const IndexSummary& summary) {
  write_state(out, summary.state);
  // Shifting by one keeps a count of zero (stored as 1) apart from no count (stored as 0).
  out.number(summary.contributors ? *summary.contributors + 1 : 0);
}

std::optional<IndexSummary> read_summary(std::string_view bytes) {
  Reader in(bytes);
  IndexSummary summary;
  summary.state = read_state(in);
  if (const std::uint64_t count = in.number()) summary.contributors = count - 1;
  if (!in.done()) return std::nullopt;
  return summary;
}

// The records' own data first, then each part in a section of its own, so
// that a call reads only the parts it needs and steps over the others.
void write_index(Writer& out, const HistoryIndex& index) {
  write_state(out, index.state);
  out.fixed(index.attributes, 8);
  out.number(index.attribute_folders.size());
  for (const auto& folder : index.attribute_folders) out.text(folder);
  out.number(index.authors.size());
  for (const auto& author : index.authors) {
    // Two bits tell a missing name or email from an empty one, as both are written as empty text.
    // An author thus takes three bytes at least: the flags and two lengths.
    out.fixed((author.name ? 1 : 0) | (author.email ? 2 : 0), 1);
    out.text(author.name.value_or(""));
    out.text(author.email.value_or(""));
  }
  out.number(index.records.size());
  // Filled in the same pass as the records. The parts hold no commit ids: a reader matches values
  // to records by their order and by the flags.
  Writer changes_part;
  Writer lines_part;
  for (const auto& record : index.records) {
    out.oid(record.id);
    // A part that is not exact is left out and its flag stays clear, so it reads back as not
    // computed.
    const bool has_changes = record.readable && record.has_changes && record.exact_changes;
    const bool has_lines = record.readable && record.has_lines && record.exact_lines;
    out.fixed((record.readable ? kReadable : 0) | (has_changes ? kChanges : 0) |
                  (has_lines ? kLines | kTreeReadable : 0) | (record.cut ? kCut : 0),
              1);
    // An unreadable commit ends here, after its id and flag byte, the smallest size a record can
    // have.
    if (!record.readable) continue;
    out.oid(record.tree);
    out.signed_number(record.time);
    out.number(record.author);
    if (has_changes) {
      changes_part.signed_number(record.changes.additions);
      changes_part.signed_number(record.changes.deletions);
    }
    if (has_lines) lines_part.tally(index.lines_of(record));
  }
  out.section(changes_part);
  out.section(lines_part);
  Writer tip;
  tip.number(index.tip.trees.size());
  for (const auto& [id, tally] : index.tip.trees) {
    tip.oid(id);
    tip.tally(tally.lines);
  }
  tip.number(index.tip.blobs.size());
  for (const auto& [id, lines] : index.tip.blobs) {
    tip.oid(id);
    tip.number(lines);
  }
  out.section(tip);
}

bool read_changes(std::string_view bytes, HistoryIndex& index) {
  Reader in(bytes);
  for (auto& record : index.records) {
    if (!record.has_changes) continue;
    record.changes.additions = in.signed_number();
    record.changes.deletions = in.signed_number();
    // Reads past the end give 0, which passes this test; `done` below catches them.
    if (!plausible_change(record.changes.additions) || !plausible_change(record.changes.deletions)) return false;
  }
  return in.done();
}

bool read_lines(std::string_view bytes, HistoryIndex& index) {
  Reader in(bytes);
  // A language takes two bytes at least, mostly three or four.
  index.language_lines.reserve(bytes.size() / 3);
  for (auto& record : index.records) {
    if (!record.has_lines) continue;
    // Tallies of all records lie back to back in one vector: with 2 and then 3 languages, the
    // records start at 0 and 2.
    record.lines_at = static_cast<std::uint32_t>(index.language_lines.size());
    record.languages = static_cast<std::uint16_t>(in.tally(index.language_lines));
    if (!in.ok()) return false;
  }
  return in.done();
}

bool read_tip(std::string_view bytes, TipMemo& tip) {
  Reader in(bytes);
  // An id and at least one byte for the size of its tally; a blob below needs the same for its
  // line count.
  const std::size_t trees = in.count(GIT_OID_RAWSZ + 1);
  tip.trees.reserve(trees);
  for (std::size_t i = 0; i < trees && in.ok(); ++i) {
    const git_oid id = in.oid();
    tip.trees[id] = TreeTally{in.tally(), true};
  }
  const std::size_t blobs = in.count(GIT_OID_RAWSZ + 1);
  tip.blobs.reserve(blobs);
  for (std::size_t i = 0; i < blobs && in.ok(); ++i) {
    const git_oid id = in.oid();
    tip.blobs[id] = in.number();
  }
  return in.done();
}

bool read_index(Reader& in, HistoryIndex& index, unsigned sections) {
  index.state = read_state(in);
  index.attributes = in.fixed(8);
  index.attribute_folders.resize(in.count(1));
  for (auto& folder : index.attribute_folders) folder = in.text();
  index.authors.resize(in.count(3));
  for (auto& author : index.authors) {
    const auto present = in.fixed(1);
    // Both texts are read even when the flags say they are absent, or the next field would start
    // at the wrong place.
    std::string name = in.text();
    std::string email = in.text();
    if (present & 1) author.name = std::move(name);
    if (present & 2) author.email = std::move(email);
  }
  index.records.resize(in.count(GIT_OID_RAWSZ + 1));
  for (auto& record : index.records) {
    record.id = in.oid();
    const auto flags = static_cast<std::uint8_t>(in.fixed(1));
    record.readable = flags & kReadable;
    record.cut = flags & kCut;
    if (!record.readable) continue;
    record.tree = in.oid();
    record.time = in.signed_number();
    const std::uint64_t author = in.number();
    // Compared before the cast to 32 bits, which would turn 2^32 into a valid-looking 0. Without
    // authors, any readable record fails here.
    if (author >= index.authors.size()) in.fail();
    record.author = static_cast<std::uint32_t>(author);
    record.has_changes = record.exact_changes = flags & kChanges;
    record.has_lines = record.exact_lines = flags & kLines;
    record.tree_readable = flags & kTreeReadable;
    if (!in.ok()) return false;
  }
  // All three are stepped over in the order written, wanted or not, so that leftover bytes show
  // before any part is decoded.
  const std::string_view changes = in.section();
  const std::string_view lines = in.section();
  const std::string_view tip = in.section();
  if (!in.done()) return false;
  // A part left unread is absent from every record, as if never computed.
  if (!(sections & kChangesSection)) {
    // The flags read above say the part exists, so they are cleared here, or callers would take
    // unset values for real ones.
    for (auto& record : index.records) record.has_changes = record.exact_changes = false;
  } else if (!read_changes(changes, index)) {
    return false;
  }
  if (!(sections & kLinesSection)) {
    for (auto& record : index.records) record.has_lines = record.exact_lines = record.tree_readable = false;
  } else if (!read_lines(lines, index)) {
    return false;
  }
  return !(sections & kTipSection) || read_tip(tip, index.tip);
}

}  // namespace

std::uint64_t index_environment() {
  // Computed on first use and kept for the life of the process.
  static const std::uint64_t value = [] {
    Fingerprint print;
    for (const LanguageDef& language : all_languages()) {
      print.add(language.name);
      print.add(language.category);
      for (auto list : {language.extensions.view(), language.filenames.view()}) {
        // With its size in front, an item that moves from one list to the next changes the
        // sequence: 2, a, b, 1, c against 1, a, 2, b, c.
        print.add(static_cast<std::uint64_t>(list.size()));
        for (std::string_view item : list) print.add(item);
      }
    }
    int major = 0, minor = 0, revision = 0;
    git_libgit2_version(&major, &minor, &revision);
    for (int part : {major, minor, revision}) print.add(static_cast<std::uint64_t>(part));
    return print.value();
  }();
  return value;
}

IndexSummary summary_of(const HistoryIndex& index) {
  IndexSummary summary{index.state, std::nullopt};
  // Without this cover the count stays absent rather than too low.
  if (index.covers(0)) summary.contributors = distinct_contributors(index);
  return summary;
}

std::string encode_index(const HistoryIndex& index, const IndexStamp& stamp) {
  // Summary and payload are built first because the header in front of them holds their lengths
  // and checksums.
  Writer summary;
  write_summary(summary, summary_of(index));
  Writer payload;
  write_index(payload, index);
  Writer out;
  out.bytes() += kMagic;
  out.fixed(stamp.version, 4);
  out.fixed(0, 4);
  out.fixed(stamp.environment, 8);
  out.fixed(summary.bytes().size(), 8);
  out.fixed(checksum(summary.bytes()), 8);
  out.fixed(payload.bytes().size(), 8);
  out.fixed(checksum(payload.bytes()), 8);
  out.bytes() += summary.bytes();
  out.bytes() += payload.bytes();
  // `bytes` gives a reference, so without the move the whole entry would be copied.
  return std::move(out.bytes());
}

std::optional<std::size_t> summary_end(std::string_view header) {
  if (header.size() < kIndexHeaderSize || header.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader in(header.substr(kMagic.size(), kIndexHeaderSize - kMagic.size()));
  const auto version = in.fixed(4);
  in.fixed(4);
  const auto environment = in.fixed(8);
  const auto length = in.fixed(8);
  // The limit also keeps the sum below small. Whether the entry really holds that many bytes is
  // for the caller to check.
  if (version != kIndexFormatVersion || environment != index_environment() || length > kLargestSummary)
    return std::nullopt;
  return kIndexHeaderSize + static_cast<std::size_t>(length);
}

std::optional<IndexSummary> decode_summary(std::string_view bytes) {
  const auto end = summary_end(bytes);
  if (!end || bytes.size() < *end) return std::nullopt;
  // Skips magic, version, reserved field, environment and summary length, 32 bytes, to reach the
  // summary's checksum.
  Reader header(bytes.substr(kMagic.size() + 4 + 4 + 8 + 8, 8));
  const std::string_view summary = bytes.substr(kIndexHeaderSize, *end - kIndexHeaderSize);
  // An entry without a summary is valid for `decode_index` but has nothing to give here.
  if (summary.empty() || header.fixed(8) != checksum(summary)) return std::nullopt;
  return read_summary(summary);
}

std::optional<HistoryIndex> decode_index(std::string_view bytes, unsigned sections) {
  const auto end = summary_end(bytes);
  if (!end || bytes.size() < *end) return std::nullopt;
  Reader header(bytes.substr(kMagic.size() + 4 + 4 + 8 + 8, 3 * 8));
  const auto summary_sum = header.fixed(8);
  const auto length = header.fixed(8);
  const auto sum = header.fixed(8);
  const std::string_view summary_bytes = bytes.substr(kIndexHeaderSize, *end - kIndexHeaderSize);
  const std::string_view payload = bytes.substr(*end);
  // The payload must fill the rest exactly, so an entry cut short or with bytes added is refused
  // before parsing.
  if (summary_sum != checksum(summary_bytes) || length != payload.size() || sum != checksum(payload))
    return std::nullopt;
  HistoryIndex index;
  Reader in(payload);
  if (!read_index(in, index, sections)) return std::nullopt;
  // An entry may carry no summary; one it carries is of this index.
  if (!summary_bytes.empty()) {
    const auto summary = read_summary(summary_bytes);
    if (!summary || !(summary->state == index.state)) return std::nullopt;
  }
  return index;
}

// A head shorter than the magic gives false.
bool begins_like_an_index(std::string_view head) { return head.starts_with(kMagic); }

}  // namespace tallyra
