#include "platform/table/table.h"

#include <algorithm>
#include <string_view>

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
std::string_view NextLine(const std::string& text, size_t& pos) {
  if (pos > text.size()) return {};
  size_t end = text.find('\n', pos);
  if (end == std::string::npos) end = text.size();
  std::string_view line(text.data() + pos, end - pos);
  pos = end + 1;
  return line;
}

size_t LineCount(const std::string& text) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

void AppendBorder(std::string& out, const std::vector<size_t>& widths) {
  out.push_back('+');
  for (size_t w : widths) {
    out.append(w + 2, '-');
    out.push_back('+');
  }
  out.push_back('\n');
}

// Appends the lines of one row.
void AppendRow(std::string& out, const std::vector<std::string>& texts,
               const std::vector<size_t>& widths, const std::vector<bool>& right,
               std::vector<size_t>& cursors) {
  const size_t columns = widths.size();
  size_t height = 1;
  for (const std::string& t : texts) height = std::max(height, LineCount(t));
  cursors.assign(columns, 0);
  static const std::string kEmpty;
  for (size_t line = 0; line < height; ++line) {
    out.push_back('|');
    for (size_t c = 0; c < columns; ++c) {
      std::string_view s = NextLine(c < texts.size() ? texts[c] : kEmpty, cursors[c]);
      if (right[c]) {
        s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
      } else {
        size_t last = s.find_last_not_of(' ');
        s = s.substr(0, last == std::string_view::npos ? 0 : last + 1);
      }
      size_t w = Width(s);
      size_t fill = widths[c] > w ? widths[c] - w : 0;
      out.push_back(' ');
      if (right[c]) out.append(fill, ' ');
      out.append(s);
      if (!right[c]) out.append(fill, ' ');
      out.push_back(' ');
      out.push_back('|');
    }
    out.push_back('\n');
  }
}

void WidenFor(const std::vector<std::string>& texts, std::vector<size_t>& widths) {
  for (size_t c = 0; c < texts.size(); ++c) {
    size_t pos = 0;
    const std::string& t = texts[c];
    while (pos <= t.size()) widths[c] = std::max(widths[c], Width(NextLine(t, pos)));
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

Table::Row Table::Prepare(const std::vector<Cell>& cells) {
  Row row;
  row.texts.reserve(cells.size());
  row.numbers.reserve(cells.size());
  for (const Cell& cell : cells) {
    row.texts.push_back(ResolveControls(format::CellText(cell)));
    row.numbers.push_back(cell.IsNumber());
  }
  return row;
}

void Table::SetHeader(const std::vector<Cell>& header) {
  header_ = Prepare(header);
}

void Table::Append(const std::vector<Cell>& row) {
  rows_.push_back(Prepare(row));
}

std::string Table::Draw() const {
  const bool has_header = !header_.texts.empty();
  if (!has_header && rows_.empty()) return "";
  size_t columns = header_.texts.size();
  for (const Row& r : rows_) columns = std::max(columns, r.texts.size());

  std::vector<size_t> widths(columns, 0);
  std::vector<bool> right(columns, true);
  WidenFor(header_.texts, widths);
  size_t lines = 0;
  for (const Row& r : rows_) {
    WidenFor(r.texts, widths);
    for (size_t c = 0; c < r.numbers.size(); ++c) {
      if (!r.numbers[c]) right[c] = false;
    }
    lines += 1;
  }

  std::string out;
  size_t line_size = 2;
  for (size_t w : widths) line_size += w + 3;
  out.reserve(line_size * (lines + 6));

  std::vector<size_t> cursors;
  AppendBorder(out, widths);
  if (has_header) {
    std::vector<std::string> upper;
    upper.reserve(header_.texts.size());
    for (const std::string& t : header_.texts) upper.push_back(UpperOutsideEscapes(t));
    AppendRow(out, upper, widths, right, cursors);
    AppendBorder(out, widths);
  }
  for (const Row& r : rows_) AppendRow(out, r.texts, widths, right, cursors);
  AppendBorder(out, widths);
  return out;
}

void Table::Render() {
  std::string drawing = Draw();
  if (!drawing.empty()) out_.Write(drawing);
}

}  // namespace orvex::platform::table
