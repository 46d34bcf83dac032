#pragma once

namespace orvex::platform::text::tables {

// The general categories, numbered as the tables hold them ("Cn" for unassigned code points).
enum GeneralCategory : int {
  kCn,
  kLu,
  kLl,
  kLt,
  kLm,
  kLo,
  kMn,
  kMc,
  kMe,
  kNd,
  kNl,
  kNo,
  kPc,
  kPd,
  kPs,
  kPe,
  kPi,
  kPf,
  kPo,
  kSm,
  kSc,
  kSk,
  kSo,
  kZs,
  kZl,
  kZp,
  kCc,
  kCf,
  kCs,
  kCo,
};

// Tables generated at build time from the Unicode Character Database (tools/gen).
int Category(char32_t c);
// Terminal columns: 2 for assigned wide and full-width East Asian characters, 0 for marks
// (except wide spacing marks), controls, format characters, surrogates and the separators of
// lines and paragraphs, 1 otherwise (the soft hyphen included).
int Width(char32_t c);
// Whether a character that Width counts one column is of ambiguous East Asian width.
bool Ambiguous(char32_t c);
// The simple case mappings; a character without one maps to itself.
char32_t Upper(char32_t c);
char32_t Lower(char32_t c);

}  // namespace orvex::platform::text::tables
