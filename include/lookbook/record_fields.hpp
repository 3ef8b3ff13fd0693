// The keys of a record, described once: each record type that content writes lists its keys
// with the members that hold them in a static `fields()`. The same table drives the library's
// reading of content (which keys a record may hold, which it must) and the console host's JSON
// output, so a new key is one line of its record's table. A host may read the table too; what
// reads records by it is the library's own (core/record_traits.hpp).
#pragma once

#include <string_view>
#include <tuple>

namespace lookbook {

// One key of a record: its name in content and in the JSON the console host prints, and the
// member that holds it.
template <class Record, class Member>
struct RecordField {
  std::string_view key;
  Member Record::*member;
  // Content must write the key. Always so for a plain member; for a std::optional member only
  // where content writes it on every record though a record built otherwise may lack it.
  bool required;
};

template <class Record, class Member>
constexpr RecordField<Record, Member> field(std::string_view key, Member Record::*member) {
  return {key, member, false};
}

// A std::optional member that content must nevertheless write.
template <class Record, class Member>
constexpr RecordField<Record, Member> requiredField(std::string_view key, Member Record::*member) {
  return {key, member, true};
}

}  // namespace lookbook
