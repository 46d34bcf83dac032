#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"

namespace orvex::platform::json {

// Reads the same members from many objects, such as the rows of a table. One pass over an
// object's members finds all of them, where looking each up on its own passes over them once
// per key; members that arrive in the order of the keys are matched at the first try. Of a
// repeated key the last one counts, as everywhere.
class Fields {
 public:
  explicit Fields(std::vector<std::string> keys);

  // Reads the members of `object`; a value that is not an object has none.
  void Read(const Value& object);
  // The member under the i-th key of the object read last, or null when it has none.
  const Value& operator[](size_t i) const { return present_[i] ? values_[i] : kAbsent; }

 private:
  size_t Column(std::string_view key, size_t hint) const;

  static const Value kAbsent;
  std::vector<std::string> keys_;
  std::vector<Value> values_;
  std::vector<bool> present_;
};

}  // namespace orvex::platform::json
