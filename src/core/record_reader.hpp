// Reading a described record (lookbook/record_fields.hpp) from content: its table gives the keys
// it may hold, those it must hold and the members they go to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/json_node.hpp"
#include "core/record_traits.hpp"

namespace lookbook::core {

// The type a reader is asked for: `read(node, As<std::string>{})`.
template <class T>
struct As {};

// The keys of a described record, in its table's order.
template <DescribedRecord Record>
constexpr auto keysOf() {
  return std::apply(
      [](const auto&... fields) {
        return std::array<std::string_view, sizeof...(fields)>{fields.key...};
      },
      Record::fields());
}

// The plain values of content: texts, whole numbers, numbers and flags as written.
struct PlainValues {
  std::string operator()(const JsonNode& node, As<std::string>) const { return node.asString(); }
  std::int64_t operator()(const JsonNode& node, As<std::int64_t>) const { return node.asInt(); }
  double operator()(const JsonNode& node, As<double>) const { return node.asNumber(); }
  bool operator()(const JsonNode& node, As<bool>) const { return node.asBool(); }
};

// The keys a described record must hold: bit i for the i-th key of its table, set for a plain
// member and for a std::optional one marked required.
template <DescribedRecord Record>
constexpr std::uint64_t requiredKeysOf() {
  return std::apply(
      [](const auto&... fields) {
        std::uint64_t mask = 0;
        std::size_t index = 0;
        auto mark = [&](const auto& field) {
          using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*field.member)>;
          if ((!isOptional<Member> && !StampMember<Member>) || field.required) {
            mask |= std::uint64_t{1} << index;
          }
          ++index;
        };
        (mark(fields), ...);
        return mask;
      },
      Record::fields());
}

template <DescribedRecord Record, class Read>
void readFields(const JsonNode& node, Record& out, const Read& read);

// Reads a value of type T into `out`, a T as newly built: as `read` reads a T where it has a
// way of its own (a map's texts, a vocabulary member), else a described record by its table, else a
// list element by element. Records are read where they stand, not built aside and moved.
template <class T, class Read>
void readInto(const JsonNode& node, T& out, const Read& read) {
  if constexpr (requires { read(node, out, As<T>{}); }) {
    read(node, out, As<T>{});  // a way of its own that fills the new record where it stands
  } else if constexpr (requires { read(node, As<T>{}); }) {
    out = read(node, As<T>{});
  } else if constexpr (DescribedRecord<T>) {
    readFields(node, out, read);
  } else {
    static_assert(isList<T>, "no way to read this type");
    out.reserve(node.arraySize());
    node.forEachElement(
        [&](const JsonNode& element) { readInto(element, out.emplace_back(), read); });
  }
}

template <class T, class Read>
T readValue(const JsonNode& node, const Read& read) {
  T out;
  readInto(node, out, read);
  return out;
}

// Reads `node` into the member of `out` that the I-th key of Record's table names.
template <DescribedRecord Record, class Read, std::size_t I>
void readField(const JsonNode& node, Record& out, const Read& read) {
  static constexpr auto field = std::get<I>(Record::fields());
  auto& member = out.*field.member;
  using Member = std::remove_cvref_t<decltype(member)>;
  if constexpr (StampMember<Member>) {
    node.fail("the key \"" + std::string(field.key) + "\" is stamped by the layer, not written");
  } else if constexpr (isOptional<Member>) {
    readInto(node, member.emplace(), read);
  } else {
    readInto(node, member, read);
  }
}

// Reads `node` into the member that the index-th key names: the readers stand inline, each
// behind a comparison of the index, so that small records are read without a call.
template <DescribedRecord Record, class Read, std::size_t... I>
void readFieldAt(std::size_t index, const JsonNode& node, Record& out, const Read& read,
                 std::index_sequence<I...>) {
  auto readIf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    if (index != J) return false;
    readField<Record, Read, J>(node, out, read);
    return true;
  };
  (readIf(std::integral_constant<std::size_t, I>{}) || ...);
}

// The keys of a described record.
template <DescribedRecord Record>
inline constexpr auto keyTableOf = keysOf<Record>();

// Reads a described record in one pass over its members: each key of its table into its
// member of `out`; refuses a key the table lacks or one written twice, then requires the keys
// it must hold. `own(index, member)` comes first for each key and returns true for a key it
// has read in its own way.
template <DescribedRecord Record, class Read, class Own>
void readFields(const JsonNode& node, Record& out, const Read& read, Own&& own) {
  static constexpr auto& keys = keyTableOf<Record>;
  const std::uint64_t seen =
      node.visitMembers(keys, [&](std::size_t index, const JsonNode& member) {
        if (!own(index, member)) {
          readFieldAt(index, member, out, read, std::make_index_sequence<keys.size()>());
        }
      });
  node.requireKeys(keys, seen, requiredKeysOf<Record>());
}

template <DescribedRecord Record, class Read>
void readFields(const JsonNode& node, Record& out, const Read& read) {
  readFields(node, out, read, [](std::size_t, const JsonNode&) { return false; });
}

// A described record, read by readFields.
template <DescribedRecord Record, class Read>
Record readRecord(const JsonNode& node, const Read& read) {
  Record out;
  readFields(node, out, read);
  return out;
}

// `keys` with `first` before them: a record read together with a key of its holder's own.
template <std::size_t N>
constexpr std::array<std::string_view, N + 1> withKey(std::string_view first,
                                                      const std::array<std::string_view, N>& keys) {
  std::array<std::string_view, N + 1> out{first};
  for (std::size_t i = 0; i < N; ++i) out[i + 1] = keys[i];
  return out;
}

}  // namespace lookbook::core
