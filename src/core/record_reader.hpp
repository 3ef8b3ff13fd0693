// Reading a described record (lookbook/record_fields.hpp) from content: its table gives the keys
// it may hold, those it must hold and the members they go to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "core/json_node.hpp"
#include "lookbook/record_fields.hpp"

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

template <DescribedRecord Record, class Read>
Record readRecord(const JsonNode& node, const Read& read);

// A value of type T: as `read` reads a T where it has a way of its own (a map's texts, a
// vocabulary member), else a described record by its table, else a list element by element.
template <class T, class Read>
T readValue(const JsonNode& node, const Read& read) {
  if constexpr (requires { read(node, As<T>{}); }) {
    return read(node, As<T>{});
  } else if constexpr (DescribedRecord<T>) {
    return readRecord<T>(node, read);
  } else {
    static_assert(isList<T>, "no way to read this type");
    T out;
    node.forEachElement([&](const JsonNode& element) {
      out.push_back(readValue<typename T::value_type>(element, read));
    });
    return out;
  }
}

// Reads each key of `Record`'s table that `node` holds into its member of `out`, and requires
// the keys it must hold; checks no other key.
template <DescribedRecord Record, class Read>
void readFields(const JsonNode& node, Record& out, const Read& read) {
  auto readField = [&](const auto& field) {
    using Member = std::remove_cvref_t<decltype(out.*field.member)>;
    if constexpr (isOptional<Member>) {
      auto child = field.required ? std::optional(node.require(field.key)) : node.field(field.key);
      if (child) out.*field.member = readValue<typename Member::value_type>(*child, read);
    } else {
      out.*field.member = readValue<Member>(node.require(field.key), read);
    }
  };
  std::apply([&](const auto&... fields) { (readField(fields), ...); }, Record::fields());
}

// A described record: refuses a key its table lacks or one written twice, requires the keys it
// must hold, and reads each key it holds into its member.
template <DescribedRecord Record, class Read>
Record readRecord(const JsonNode& node, const Read& read) {
  static constexpr auto keys = keysOf<Record>();
  node.expectKeys(keys);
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
