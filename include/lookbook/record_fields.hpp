// The keys of a record, described once: each record type that content writes lists its keys
// with the members that hold them in a static `fields()`. The same table drives the reading of
// content (which keys a record may hold, which it must), and the console host's JSON output,
// so a new key is one line of its record's table.
#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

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

// A record type with a table of its keys.
template <class T>
concept DescribedRecord = requires {
  T::fields();
};

// A member the layer stamps after the build and content never writes (StageInfo's difficulty):
// load() gives its value or nothing. Its key is never required, and the host's JSON holds it
// once the member is stamped.
template <class T>
concept StampMember = requires(const T& member) {
  member.load().has_value();
};

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;

}  // namespace lookbook
