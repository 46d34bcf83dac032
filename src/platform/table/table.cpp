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

constexpr size_t kPiece = size_t{1} << 20;

// `n` bytes `c` appended; when that is many, in pieces handed to `piece` as the text grows, so
// that the drawing of a very wide column is never held whole.
template <class Piece>
void AppendRun(std::string& out, size_t n, char c, Piece& piece) {
  while (n > kPiece) {
    out.append(kPiece, c);
    n -= kPiece;
    piece(out);
  }
  out.append(n, c);
}

// The same for a text.
template <class Piece>
void AppendText(std::string& out, std::string_view s, Piece& piece) {
  while (s.size() > kPiece) {
    out.append(s.substr(0, kPiece));
    s.remove_prefix(kPiece);
    piece(out);
  }
  out.append(s);
}

// The spaces that fill a column `width` wide beside a text `drawn` wide. A text wider than its
// column, which only a row drawn unlike it was measured has, gets none: it is drawn whole and
// pushes the border on its right out, never over its neighbour.
size_t Fill(size_t width, size_t drawn) {
  return width > drawn ? width - drawn : 0;
}

template <class Piece>
void AppendBorder(std::string& out, const std::vector<size_t>& widths, Piece& piece) {
  out.push_back('+');
  for (size_t w : widths) {
    AppendRun(out, w + 2, '-', piece);
    out.push_back('+');
  }
  out.push_back('\n');
}

// Appends the lines of one row; `cell(c)` is the text of its column c (empty past its end).
template <class CellAt, class Piece>
void AppendRow(std::string& out, CellAt&& cell, const std::vector<size_t>& widths,
               const std::vector<bool>& right, std::vector<size_t>& cursors, Piece& piece) {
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
      if (right[c]) AppendRun(out, fill, ' ', piece);
      AppendText(out, s, piece);
      if (!right[c]) AppendRun(out, fill, ' ', piece);
      out.push_back(' ');
      out.push_back('|');
    }
    out.push_back('\n');
    if (out.size() >= kPiece) piece(out);
  }
}

// Appends a row whose cells are each one line drawn as it stands, one cell per column, `text(c)`
// being column c's: spaces first, then the borders and texts on them. Every line of a table is
// `line` bytes long, which holds no text wider than its column: for such a text nothing is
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

void WidenFor(std::string_view text, size_t& width) {
  size_t pos = 0;
  while (pos <= text.size()) width = std::max(width, Width(NextLine(text, pos)));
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
      // CR LF is a plain line feed.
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

// Whether any of eight bytes is below 0x20, or at 0x7f and above: each such byte sets a top bit.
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
  // Sixteen bytes at a time: compared as signed bytes, those of 0x80 and above are below 0x20.
  const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7f);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    if (_mm_movemask_epi8(bad) != 0) return false;
  }
#endif
  if (n < 8) {
    // A short text padded with printable bytes.
    uint64_t x = 0x6161616161616161;
    std::memcpy(&x, s.data(), n);
    return !AnyNotPrintable(x);
  }
  for (; i + 8 <= n; i += 8) {
    if (AnyNotPrintable(Load8(s.data() + i))) return false;
  }
  // The last bytes as the end of eight that overlap those already looked at.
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

std::string_view Table::TextOf(const Cell& cell, bool escape, std::string& scratch,
                               uint8_t& flags) {
  flags = cell.IsNumber() ? kNumber : 0;
  std::string_view text = GivenText(cell, scratch);
  if (!std::holds_alternative<format::BorrowedText>(cell.holder())) flags |= kMade;
  if (IsDrawnAsIs(text)) return flags |= kPlain, text;
  if (text.find_first_of("\t\r") != std::string_view::npos) {
    scratch = ResolveControls(std::string(text));
    text = scratch;
    flags |= kMade | kChanged;
    if (IsDrawnAsIs(text)) return flags |= kPlain, text;
  }
  if (escape && term::NeedsEscaping(text)) {
    // measured and drawn as the terminal shows it, so the borders line up
    scratch = term::SafeText(text);
    text = scratch;
    flags |= kMade | kChanged;
  }
  return text;
}

void Table::Cells::Add(const std::vector<Cell>& cells, bool escape) {
  for (const Cell& cell : cells) {
    uint8_t cellFlags = 0;
    std::string_view text = TextOf(cell, escape, scratch, cellFlags);
    if (cellFlags & kMade) text = Keep(text);
    texts.push_back(text);
    flags.push_back(static_cast<uint8_t>(cellFlags & (kNumber | kPlain)));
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
    if (flags & kPlain) {
      widths[c] = std::max(widths[c], cells.At(first + c).size());
    } else {
      WidenFor(cells.At(first + c), widths[c]);
    }
    if (!(flags & kNumber)) right[c] = false;
  }
}

void Table::Begin(Layout& layout, std::string& out, const Piece& piece) const {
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

  AppendBorder(out, layout.widths, piece);
  if (headers != 0) {
    std::vector<size_t> cursors;
    AppendRow(
        out, [&](size_t c) { return c < upper.size() ? std::string_view(upper[c]) : ""; },
        layout.widths, layout.right, cursors, piece);
    AppendBorder(out, layout.widths, piece);
  }
}

void Table::DrawRowOf(std::string& out, const Layout& layout, const Cells& cells, size_t first,
                      size_t count, std::vector<size_t>& cursors, const Piece& piece) {
  // A line too long to be written whole goes the general way, which writes it in pieces.
  bool plain = count == layout.widths.size() && layout.line <= kPiece;
  for (size_t c = 0; plain && c < count; ++c) plain = cells.flags[first + c] & kPlain;
  auto text = [&](size_t c) { return cells.At(first + c); };
  if (!plain || !AppendOneLineRow(out, text, layout.widths, layout.right, layout.line)) {
    AppendRow(
        out, [&](size_t c) { return c < count ? cells.At(first + c) : std::string_view(); },
        layout.widths, layout.right, cursors, piece);
  }
  if (out.size() >= kPiece) piece(out);
}

void Table::DrawIn(std::string& out, const Piece& piece) const {
  if (header_.texts.empty() && rows_.empty()) return;
  Layout layout;
  for (const Row& r : rows_) layout.Widen(cells_, r.first, r.count);
  Begin(layout, out, piece);
  std::vector<size_t> cursors;
  for (const Row& r : rows_) DrawRowOf(out, layout, cells_, r.first, r.count, cursors, piece);
  AppendBorder(out, layout.widths, piece);
}

void Table::Measure(const std::vector<Cell>& row) {
  if (layout_.widths.size() < row.size()) {
    layout_.widths.resize(row.size(), 0);
    layout_.right.resize(row.size(), true);
    plainColumns_.resize(row.size(), true);
  }
  if (lastMeasured_.size() < row.size()) lastMeasured_.resize(row.size());
  const bool escape = out_.ShowsEscaped();
  for (size_t c = 0; c < row.size(); ++c) {
    Measured& last = lastMeasured_[c];
    if (const auto* borrowed = std::get_if<format::BorrowedText>(&row[c].holder())) {
      const std::string_view given = borrowed->text;
      if (last.borrowed && given.data() == last.data && given.size() == last.size) continue;
      last = Measured{given.data(), given.size(), true};
    } else {
      last.borrowed = false;
    }
    uint8_t flags = 0;
    std::string_view text = TextOf(row[c], escape, scratch_, flags);
    if (flags & kPlain) {
      layout_.widths[c] = std::max(layout_.widths[c], text.size());
    } else {
      WidenFor(text, layout_.widths[c]);
    }
    if ((flags & (kPlain | kChanged)) != kPlain) plainColumns_[c] = false;
    if (!(flags & kNumber)) layout_.right[c] = false;
  }
  measured_ = true;
}

bool Table::DrawPlainRow(const std::vector<Cell>& row) {
  return AppendOneLineRow(
      drawn_, [&](size_t c) { return GivenText(row[c], scratch_); }, layout_.widths, layout_.right,
      layout_.line);
}

void Table::DrawRow(const std::vector<Cell>& row) {
  if (!drawing_) {
    Begin(layout_, drawn_, written_);
    drawing_ = true;
    // Begin widens the layout to the header's columns, which no measured row may have filled.
    plainRows_ =
        layout_.line <= kPiece && plainColumns_.size() == layout_.widths.size() &&
        std::find(plainColumns_.begin(), plainColumns_.end(), false) == plainColumns_.end();
  }
  if (plainRows_ && row.size() == layout_.widths.size() && DrawPlainRow(row)) {
    if (drawn_.size() >= kPiece) written_(drawn_);
    return;
  }
  row_.Clear();
  row_.Add(row, out_.ShowsEscaped());
  DrawRowOf(drawn_, layout_, row_, 0, row.size(), cursors_, written_);
}

void Table::Finish() {
  if (!drawing_) {
    if (header_.texts.empty() && !measured_) return;
    Begin(layout_, drawn_, written_);
  }
  AppendBorder(drawn_, layout_.widths, written_);
  written_(drawn_);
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
    : out_(out), written_([this](std::string& text) {
        out_.Write(text);
        text.clear();
      }) {}

void Table::Render() {
  std::string out;
  auto piece = [this](std::string& text) {
    out_.Write(text);
    text.clear();
  };
  DrawIn(out, piece);
  if (!out.empty()) piece(out);
}

}  // namespace orvex::platform::table
