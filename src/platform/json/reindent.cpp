/*
 * Lays JSON out again in one recursive pass: a cursor moves over the input while tokens are copied
 * verbatim to an output string and fresh white space is put between them. Value picks the routine
 * for the next token, and Container calls back into it for nested content. The first fault stops
 * the scan, and its offset and description are kept, so the fault finder runs the same scan and
 * drops the text.
 */
#include "platform/json/reindent.h"

#include <vector>

namespace orvex::platform::json {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Holds views only, so the text and the indent must outlive it. Good for one Run, which moves the
// output away and leaves the cursor at the end.
class Indenter {
 public:
  Indenter(std::string_view text, std::string_view indent) : s_(text), indent_(indent) {}

  Result<std::string> Run() {
    if (auto e = Value()) return *e;
    Skip();
    if (i_ != s_.size()) {
      // Called for its record of offset and reason, which FindFault reads; the error returned next
      // carries no offset.
      Fail("unexpected content after the value");
      return Error("invalid JSON: unexpected content after the value");
    }
    return std::move(out_);
  }

  // Where the scan stopped at a fault, and what the fault is.
  size_t faultAt() const { return faultAt_; }
  const std::string& faultWhat() const { return faultWhat_; }

 private:
  void Skip() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  void NewLine() {
    out_.push_back('\n');
    for (int d = 0; d < depth_; ++d) out_.append(indent_);
  }
  Status Fail(const std::string& what) {
    faultAt_ = i_;
    faultWhat_ = what;
    return Error("invalid JSON: " + what + " at offset " + std::to_string(i_));
  }

  Status String() {
    size_t start = i_++;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (static_cast<unsigned char>(s_[i_]) < 0x20) return Fail("control character in string");
      // Steps over the backslash so that the byte after it, perhaps a quote, can't end the string:
      // in "a\"b" the scan goes on to the last quote.
      if (s_[i_] == '\\') ++i_;
      ++i_;
    }
    if (i_ >= s_.size()) return Fail("unterminated string");
    ++i_;
    out_.append(s_.substr(start, i_ - start));
    return std::nullopt;
  }

  Status Scalar() {
    size_t start = i_;
    while (i_ < s_.size() && !IsSpace(s_[i_]) && s_[i_] != ',' && s_[i_] != ']' && s_[i_] != '}' &&
           s_[i_] != ':') {
      ++i_;
    }
    std::string_view word = s_.substr(start, i_ - start);
    // Empty when the cursor stands on a delimiter, as at the bracket in [1,] once the comma is
    // consumed.
    if (word.empty()) return Fail("value expected");
    if (word != "true" && word != "false" && word != "null") {
      char c = word.front();
      if (c != '-' && !(c >= '0' && c <= '9')) return Fail("invalid character");
      for (char d : word) {
        if (!((d >= '0' && d <= '9') || d == '-' || d == '+' || d == '.' || d == 'e' || d == 'E'))
          return Fail("invalid number");
      }
    }
    out_.append(word);
    return std::nullopt;
  }

  Status Container(char open, char close) {
    out_.push_back(open);
    ++i_;
    Skip();
    if (i_ < s_.size() && s_[i_] == close) {
      out_.push_back(close);
      ++i_;
      return std::nullopt;
    }
    // Bounds the recursion. Empty containers have returned by now and don't count, so 1000
    // non-empty levels pass and the next one fails.
    if (++depth_ > 1000) return Fail("values nested too deeply");
    while (true) {
      NewLine();
      Skip();
      if (open == '{') {
        if (i_ >= s_.size() || s_[i_] != '"') return Fail("object key expected");
        if (auto e = String()) return e;
        Skip();
        if (i_ >= s_.size() || s_[i_] != ':') return Fail("colon expected");
        ++i_;
        out_.append(": ");
      }
      if (auto e = Value()) return e;
      Skip();
      if (i_ >= s_.size()) return Fail("unexpected end of input");
      if (s_[i_] == ',') {
        out_.push_back(',');
        ++i_;
        continue;
      }
      if (s_[i_] != close) return Fail("comma or closing bracket expected");
      ++i_;
      // Lowered before the new line, so the closing bracket aligns with the line that opened the
      // container.
      --depth_;
      NewLine();
      out_.push_back(close);
      return std::nullopt;
    }
  }

  Status Value() {
    Skip();
    if (i_ >= s_.size()) return Fail("unexpected end of input");
    switch (s_[i_]) {
      case '{':
        return Container('{', '}');
      case '[':
        return Container('[', ']');
      case '"':
        return String();
      default:
        return Scalar();
    }
  }

  std::string_view s_;
  std::string_view indent_;
  size_t i_ = 0;
  int depth_ = 0;
  std::string out_;
  size_t faultAt_ = 0;
  std::string faultWhat_;
};

}  // namespace

Result<std::string> Reindent(std::string_view text, std::string_view indent) {
  return Indenter(text, indent).Run();
}

std::optional<Fault> FindFault(std::string_view text) {
  Indenter scan(text, "");
  if (scan.Run().ok()) return std::nullopt;
  return Fault{scan.faultAt(), scan.faultWhat()};
}

}  // namespace orvex::platform::json
