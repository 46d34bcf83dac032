#include "platform/table/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <variant>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/memory/large_pages.h"
#include "platform/term/safe_text.h"
#include "platform/text/unicode.h"

namespace orvex::platform::table {
namespace {

// Display width with a shortcut for printable ASCII.
size_t Width(std::string_view s) {
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return text::DisplayWidth(s);
  }
  return s.size();
}

// Overwrites a line at every carriage return: the characters after it replace those from the
// start of the line onwards.
std::string Overwrite(std::string_view line) {
  std::vector<std::string_view> chars;
  size_t pos = 0;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\r') {
      pos = 0;
      ++i;
      continue;
    }
    size_t size = text::DecodeRune(line, i).size;
    std::string_view ch = line.substr(i, size);
    if (pos < chars.size()) {
      chars[pos] = ch;
    } else {
      chars.push_back(ch);
    }
    ++pos;
    i += size;
  }
  std::string out;
  out.reserve(line.size());
  for (std::string_view ch : chars) out.append(ch);
  return out;
}

// Splits off the next line of a cell text at `pos`; an exhausted text gives empty lines.
std::string_view NextLine(std::string_view text, size_t& pos) {
  if (pos > text.size()) return {};
  size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

size_t LineCount(std::string_view text) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The drawing is handed on to be written (and emptied) whenever it reaches this size, so that
// a large table, or a very wide column, is never held whole. `flush(out)` hands it on.
constexpr size_t kFlushSize = size_t{1} << 20;

// `n` bytes `c` appended, flushed on the way when they are many.
template <class Flush>
void AppendRun(std::string& out, size_t n, char c, Flush& flush) {
  while (n > kFlushSize) {
    out.append(kFlushSize, c);
    n -= kFlushSize;
    flush(out);
  }
  out.append(n, c);
}

// The same for a text.
template <class Flush>
void AppendText(std::string& out, std::string_view s, Flush& flush) {
  while (s.size() > kFlushSize) {
    out.append(s.substr(0, kFlushSize));
    s.remove_prefix(kFlushSize);
    flush(out);
  }
  out.append(s);
}

// The spaces that fill a column `width` wide beside a text `drawn` wide. A text wider than its
// column, which only a row drawn unlike it was measured has, gets none: it is drawn whole and
// pushes the border on its right out, never over its neighbour.
size_t Fill(size_t width, size_t drawn) {
  return width > drawn ? width - drawn : 0;
}

template <class Flush>
void AppendBorder(std::string& out, const std::vector<size_t>& widths, Flush& flush) {
  out.push_back('+');
  for (size_t w : widths) {
    AppendRun(out, w + 2, '-', flush);
    out.push_back('+');
  }
  out.push_back('\n');
}

// Appends the lines of one row, any row: `cell(c)` is the text of its column c (empty past its
// end), of any number of lines and any width, trimmed of the spaces on the side it is filled
// from; the drawing is flushed on the way. This is the way every row can be drawn;
// AppendOneLineRow is the shorter one for the rows most tables are made of.
template <class CellAt, class Flush>
void AppendRowLineByLine(std::string& out, CellAt&& cell, const std::vector<size_t>& widths,
                         const std::vector<bool>& right, std::vector<size_t>& cursors,
                         Flush& flush) {
  const size_t columns = widths.size();
  size_t height = 1;
  for (size_t c = 0; c < columns; ++c) height = std::max(height, LineCount(cell(c)));
  cursors.assign(columns, 0);
  for (size_t line = 0; line < height; ++line) {
    out.push_back('|');
    for (size_t c = 0; c < columns; ++c) {
      std::string_view s = NextLine(cell(c), cursors[c]);
      if (right[c]) {
        s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
      } else {
        size_t last = s.find_last_not_of(' ');
        s = s.substr(0, last == std::string_view::npos ? 0 : last + 1);
      }
      const size_t fill = Fill(widths[c], Width(s));
      out.push_back(' ');
      if (right[c]) AppendRun(out, fill, ' ', flush);
      AppendText(out, s, flush);
      if (!right[c]) AppendRun(out, fill, ' ', flush);
      out.push_back(' ');
      out.push_back('|');
    }
    out.push_back('\n');
    if (out.size() >= kFlushSize) flush(out);
  }
}

// Appends a row whose cells are each drawn as is (IsDrawnAsIs), one cell per column, `text(c)`
// being column c's. The line is written all at once: it is `line` bytes long, as every line of
// the table is, so it is made of spaces first and the borders and texts are copied onto it.
// A line of that length holds no text wider than its column: for such a text nothing is
// appended and the answer is false.
template <class TextAt>
bool AppendOneLineRow(std::string& out, TextAt&& text, const std::vector<size_t>& widths,
                      const std::vector<bool>& right, size_t line) {
  const size_t start = out.size();
  out.resize(start + line, ' ');
  char* at = out.data() + start;
  for (size_t c = 0; c < widths.size(); ++c) {
    const std::string_view s = text(c);
    if (s.size() > widths[c]) {
      out.resize(start);
      return false;
    }
    *at = '|';
    const size_t before = right[c] ? Fill(widths[c], s.size()) : 0;
    if (!s.empty()) std::memcpy(at + 2 + before, s.data(), s.size());
    at += widths[c] + 3;
  }
  at[0] = '|';
  at[1] = '\n';
  return true;
}

// Widens a column to the widest line of a text.
void WidenFor(std::string_view text, size_t& width) {
  size_t pos = 0;
  while (pos <= text.size()) width = std::max(width, Width(NextLine(text, pos)));
}

// The same for a cell's text, which a text drawn as is does by its length.
void WidenForCell(std::string_view text, bool drawnAsIs, size_t& width) {
  if (drawnAsIs) {
    width = std::max(width, text.size());
  } else {
    WidenFor(text, width);
  }
}

}  // namespace

std::string ResolveControls(std::string text) {
  if (text.find_first_of("\t\r") == std::string::npos) return text;
  std::string flat;
  flat.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') {
      flat.append(4, ' ');
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // CR LF is a line feed alone.
    } else {
      flat.push_back(c);
    }
  }
  if (flat.find('\r') == std::string::npos) return flat;
  std::string out;
  out.reserve(flat.size());
  size_t pos = 0;
  while (pos <= flat.size()) {
    size_t end = flat.find('\n', pos);
    if (end == std::string::npos) end = flat.size();
    std::string_view line(flat.data() + pos, end - pos);
    if (line.find('\r') != std::string_view::npos) {
      out.append(Overwrite(line));
    } else {
      out.append(line);
    }
    if (end < flat.size()) out.push_back('\n');
    pos = end + 1;
  }
  return out;
}

std::string UpperOutsideEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    size_t esc = s.find('\x1b', pos);
    if (esc == std::string_view::npos) esc = s.size();
    out.append(text::ToUpper(s.substr(pos, esc - pos)));
    if (esc == s.size()) break;
    size_t m = s.find('m', esc);
    size_t end = m == std::string_view::npos ? s.size() : m + 1;
    out.append(s.substr(esc, end - esc));
    pos = end;
  }
  return out;
}

namespace {

constexpr size_t kBlock = size_t{1} << 20;

// Whether any of eight bytes is outside printable ASCII: below 0x20, or 0x7F and above. Each
// part sets the top bit of such a byte: x - 0x20 borrows into it from a byte below 0x20 (`& ~x`
// drops those whose top bit was already set), x + 1 carries into it from 0x7F, and x has it
// from 0x80 on. A borrow or carry that crosses into the next byte can only start at a byte
// that is itself not printable, so it may mark a wrong byte but never makes the answer wrong.
bool AnyNotPrintable(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  return ((((x - 0x20 * kOnes) & ~x) | ((x + kOnes) | x)) & kTops) != 0;
}

uint64_t Load8(const char* at) {
  uint64_t x;
  std::memcpy(&x, at, sizeof x);
  return x;
}

}  // namespace

bool IsDrawnAsIs(std::string_view s) {
  if (s.empty()) return true;
  if (s.front() == ' ' || s.back() == ' ') return false;
  const size_t n = s.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: compared as signed bytes, those of 0x80 and above are below 0x20
  // too, so one comparison and one for 0x7F find every byte outside printable ASCII.
  const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7f);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    if (_mm_movemask_epi8(bad) != 0) return false;
  }
#endif
  if (n < 8) {
    // A short text in one word, the rest of it filled with a printable byte.
    uint64_t x = 0x6161616161616161;
    std::memcpy(&x, s.data(), n);
    return !AnyNotPrintable(x);
  }
  for (; i + 8 <= n; i += 8) {
    if (AnyNotPrintable(Load8(s.data() + i))) return false;
  }
  // The last bytes as the end of a word that overlaps bytes already looked at: looking at a
  // byte twice changes no answer.
  return i == n || !AnyNotPrintable(Load8(s.data() + n - 8));
}

namespace {

// A cell's text as given: the text it borrows or holds, or else its value's text made in
// `scratch`.
std::string_view GivenText(const Cell& cell, std::string& scratch) {
  if (const auto* borrowed = std::get_if<format::BorrowedText>(&cell.holder())) {
    return borrowed->text;
  }
  if (const auto* own = std::get_if<std::string>(&cell.holder())) return *own;
  scratch.clear();
  format::AppendCellText(scratch, cell);
  return scratch;
}

}  // namespace

std::string_view Table::Cells::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > blockLeft) {
    // Blocks grow as the table does, up to a size that large pages can back.
    const size_t size = std::max(kBlock << std::min<size_t>(blocks.size(), 4), text.size());
    blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    memory::AdviseLargePages(blocks.back().get(), size);
    blockAt = blocks.back().get();
    blockLeft = size;
  }
  std::memcpy(blockAt, text.data(), text.size());
  std::string_view kept(blockAt, text.size());
  blockAt += text.size();
  blockLeft -= text.size();
  return kept;
}

std::string_view Table::DrawnText(const Cell& cell, bool escape, std::string& scratch,
                                  uint8_t& flags) {
  flags = cell.IsNumber() ? kNumber : 0;
  std::string_view text = GivenText(cell, scratch);
  if (!std::holds_alternative<format::BorrowedText>(cell.holder())) flags |= kCopyToKeep;
  if (IsDrawnAsIs(text)) return flags |= kDrawnAsIs, text;
  if (text.find_first_of("\t\r") != std::string_view::npos) {
    scratch = ResolveControls(std::string(text));
    text = scratch;
    flags |= kCopyToKeep | kRewritten;
    if (IsDrawnAsIs(text)) return flags |= kDrawnAsIs, text;
  }
  if (escape && term::NeedsEscaping(text)) {
    // measured and drawn as the terminal shows it, so the borders line up
    scratch = term::SafeText(text);
    text = scratch;
    flags |= kCopyToKeep | kRewritten;
  }
  return text;
}

void Table::Cells::Add(const std::vector<Cell>& cells, bool escape) {
  for (const Cell& cell : cells) {
    uint8_t cellFlags = 0;
    std::string_view text = DrawnText(cell, escape, scratch, cellFlags);
    if (cellFlags & kCopyToKeep) text = Keep(text);
    texts.push_back(text);
    flags.push_back(static_cast<uint8_t>(cellFlags & (kNumber | kDrawnAsIs)));
  }
}

void Table::SetHeader(const std::vector<Cell>& header) {
  header_ = Cells();
  header_.Add(header, false);
}

void Table::Append(const std::vector<Cell>& row) {
  rows_.push_back(Row{cells_.texts.size(), row.size()});
  cells_.Add(row, out_.ShowsEscaped());
}

void Table::Cells::Clear() {
  texts.clear();
  flags.clear();
  if (blocks.empty()) return;
  const size_t size = kBlock;
  if (blocks.size() > 1 || blockLeft + static_cast<size_t>(blockAt - blocks[0].get()) != size) {
    blocks.clear();
    blockAt = nullptr;
    blockLeft = 0;
    return;
  }
  blockAt = blocks[0].get();
  blockLeft = size;
}

void Table::Layout::Widen(const Cells& cells, size_t first, size_t count) {
  if (widths.size() < count) {
    widths.resize(count, 0);
    right.resize(count, true);
  }
  for (size_t c = 0; c < count; ++c) {
    const uint8_t flags = cells.flags[first + c];
    WidenForCell(cells.At(first + c), flags & kDrawnAsIs, widths[c]);
    if (!(flags & kNumber)) right[c] = false;
  }
}

void Table::DrawHeader(Layout& layout, std::string& out, const Flush& flush) const {
  const size_t headers = header_.texts.size();
  if (layout.widths.size() < headers) {
    layout.widths.resize(headers, 0);
    layout.right.resize(headers, true);
  }
  // Header cells are upper-cased before they are escaped, so that an escape reads as one.
  std::vector<std::string> upper;
  upper.reserve(headers);
  const bool escape = out_.ShowsEscaped();
  for (size_t c = 0; c < headers; ++c) {
    upper.push_back(UpperOutsideEscapes(header_.At(c)));
    if (escape && term::NeedsEscaping(upper.back())) upper.back() = term::SafeText(upper.back());
  }
  for (size_t c = 0; c < headers; ++c) {
    WidenFor(escape ? upper[c] : header_.At(c), layout.widths[c]);
  }
  // Every line of the table is as long as a border.
  layout.line = 2;
  for (size_t w : layout.widths) layout.line += w + 3;

  AppendBorder(out, layout.widths, flush);
  if (headers != 0) {
    std::vector<size_t> cursors;
    AppendRowLineByLine(
        out, [&](size_t c) { return c < upper.size() ? std::string_view(upper[c]) : ""; },
        layout.widths, layout.right, cursors, flush);
    AppendBorder(out, layout.widths, flush);
  }
}

bool Table::FitsOneLine(const Layout& layout, const Cells& cells, size_t first, size_t count) {
  // A line too long to be held whole goes line by line, which flushes it on the way.
  if (count != layout.widths.size() || layout.line > kFlushSize) return false;
  for (size_t c = 0; c < count; ++c) {
    if (!(cells.flags[first + c] & kDrawnAsIs)) return false;
  }
  return true;
}

void Table::DrawCellsRow(std::string& out, const Layout& layout, const Cells& cells, size_t first,
                         size_t count, std::vector<size_t>& cursors, const Flush& flush) {
  auto text = [&](size_t c) { return c < count ? cells.At(first + c) : std::string_view(); };
  if (!FitsOneLine(layout, cells, first, count) ||
      !AppendOneLineRow(out, text, layout.widths, layout.right, layout.line)) {
    AppendRowLineByLine(out, text, layout.widths, layout.right, cursors, flush);
  }
  if (out.size() >= kFlushSize) flush(out);
}

void Table::DrawIn(std::string& out, const Flush& flush) const {
  if (header_.texts.empty() && rows_.empty()) return;
  Layout layout;
  for (const Row& r : rows_) layout.Widen(cells_, r.first, r.count);
  DrawHeader(layout, out, flush);
  std::vector<size_t> cursors;
  for (const Row& r : rows_) DrawCellsRow(out, layout, cells_, r.first, r.count, cursors, flush);
  AppendBorder(out, layout.widths, flush);
}

bool Table::SameBorrowedTextAsLast(size_t column, const Cell& cell) {
  LastBorrowed& last = lastBorrowed_[column];
  const auto* borrowed = std::get_if<format::BorrowedText>(&cell.holder());
  if (borrowed == nullptr) {
    last.borrowed = false;
    return false;
  }
  const std::string_view text = borrowed->text;
  if (last.borrowed && text.data() == last.data && text.size() == last.size) return true;
  last = LastBorrowed{text.data(), text.size(), true};
  return false;
}

void Table::Measure(const std::vector<Cell>& row) {
  if (layout_.widths.size() < row.size()) {
    layout_.widths.resize(row.size(), 0);
    layout_.right.resize(row.size(), true);
    givenDrawnAsIs_.resize(row.size(), true);
  }
  if (lastBorrowed_.size() < row.size()) lastBorrowed_.resize(row.size());
  const bool escape = out_.ShowsEscaped();
  for (size_t c = 0; c < row.size(); ++c) {
    if (SameBorrowedTextAsLast(c, row[c])) continue;
    uint8_t flags = 0;
    std::string_view text = DrawnText(row[c], escape, scratch_, flags);
    WidenForCell(text, flags & kDrawnAsIs, layout_.widths[c]);
    if ((flags & (kDrawnAsIs | kRewritten)) != kDrawnAsIs) givenDrawnAsIs_[c] = false;
    if (!(flags & kNumber)) layout_.right[c] = false;
  }
  measured_ = true;
}

bool Table::EveryColumnGivenDrawnAsIs() const {
  // The header may have more columns than any row measured, which leaves the last ones unknown.
  return layout_.line <= kFlushSize && givenDrawnAsIs_.size() == layout_.widths.size() &&
         std::find(givenDrawnAsIs_.begin(), givenDrawnAsIs_.end(), false) == givenDrawnAsIs_.end();
}

bool Table::DrawRowFromGivenTexts(const std::vector<Cell>& row) {
  if (row.size() != layout_.widths.size()) return false;
  return AppendOneLineRow(
      drawn_, [&](size_t c) { return GivenText(row[c], scratch_); }, layout_.widths, layout_.right,
      layout_.line);
}

void Table::DrawRow(const std::vector<Cell>& row) {
  if (!drawing_) {
    DrawHeader(layout_, drawn_, flushToOut_);
    drawing_ = true;
    fromGivenTexts_ = EveryColumnGivenDrawnAsIs();
  }
  if (fromGivenTexts_ && DrawRowFromGivenTexts(row)) {
    if (drawn_.size() >= kFlushSize) flushToOut_(drawn_);
    return;
  }
  row_.Clear();
  row_.Add(row, out_.ShowsEscaped());
  DrawCellsRow(drawn_, layout_, row_, 0, row.size(), cursors_, flushToOut_);
}

void Table::Finish() {
  if (!drawing_) {
    if (header_.texts.empty() && !measured_) return;
    DrawHeader(layout_, drawn_, flushToOut_);
  }
  AppendBorder(drawn_, layout_.widths, flushToOut_);
  flushToOut_(drawn_);
  drawn_ = std::string();
  row_ = Cells();
  scratch_ = std::string();
}

std::string Table::Draw() const {
  std::string out;
  DrawIn(out, [](std::string&) {});
  return out;
}

Table::Table(output::Writer& out)
    : out_(out), flushToOut_([this](std::string& text) {
        out_.Write(text);
        text.clear();
      }) {}

void Table::Render() {
  std::string out;
  DrawIn(out, flushToOut_);
  if (!out.empty()) flushToOut_(out);
}

}  // namespace orvex::platform::table
