// A described record of flat values (texts, numbers, flags) kept compactly: each member as a
// slot of a tuple, its texts in one text store that many records share. Content with many small
// records (a story's parameter groups) is read into it without one allocation per text, and
// the record itself is built when it is handed over.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/record_reader.hpp"

namespace lookbook::core {

// A text of a text store: where it starts and its length; `at` is `absent` for no text.
struct StoredText {
  static constexpr std::uint32_t absent = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t at = absent;
  std::uint32_t size = 0;
};

// The texts of many stored records, one after the other.
using TextStore = std::string;

namespace stored {

template <class Member>
struct SlotOf {
  static_assert(isOptional<Member>, "a stored record holds optional flat members only");
  using type = Member;  // a number or a flag, as it is
};
template <>
struct SlotOf<std::optional<std::string>> {
  using type = StoredText;
};

template <class Record, std::size_t I>
using MemberOf =
    std::remove_cvref_t<decltype(std::declval<Record&>().*(std::get<I>(Record::fields()).member))>;

template <class Record, std::size_t... I>
auto slotsOf(std::index_sequence<I...>)
    -> std::tuple<typename SlotOf<MemberOf<Record, I>>::type...>;

template <class Record>
inline constexpr std::size_t fieldCount = std::tuple_size_v<decltype(Record::fields())>;

}  // namespace stored

// The slots of a stored Record, one for each key of its table.
template <DescribedRecord Record>
using Stored =
    decltype(stored::slotsOf<Record>(std::make_index_sequence<stored::fieldCount<Record>>()));

namespace stored {

template <class Record, std::size_t I>
void readSlot(const JsonNode& node, Stored<Record>& out, TextStore& texts) {
  auto& slot = std::get<I>(out);
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, StoredText>) {
    const std::string_view text = node.asText();
    if (texts.size() + text.size() >= StoredText::absent) node.fail("more than 4 GB of texts");
    slot = StoredText{static_cast<std::uint32_t>(texts.size()),
                      static_cast<std::uint32_t>(text.size())};
    texts.append(text);
  } else {
    slot = readValue<typename Slot::value_type>(node, PlainValues{});
  }
}

template <class Record, std::size_t... I>
constexpr auto slotReaders(std::index_sequence<I...>) {
  using Reader = void (*)(const JsonNode&, Stored<Record>&, TextStore&);
  return std::array<Reader, sizeof...(I)>{&readSlot<Record, I>...};
}

template <class Member, class Slot>
void expandSlot(Member& member, const Slot& slot, const TextStore& texts) {
  if constexpr (std::is_same_v<Slot, StoredText>) {
    if (slot.at != StoredText::absent) member.emplace(texts, slot.at, slot.size);
  } else {
    member = slot;
  }
}

}  // namespace stored

// Reads a stored Record in one pass, with the checks of readFields: a key its table lacks or
// one written twice is refused, the keys it must hold are required, each value has its type.
template <DescribedRecord Record>
void readStored(const JsonNode& node, Stored<Record>& out, TextStore& texts) {
  static constexpr auto& keys = keyTableOf<Record>;
  static constexpr auto readers =
      stored::slotReaders<Record>(std::make_index_sequence<stored::fieldCount<Record>>());
  const std::uint64_t seen = node.visitMembers(
      keys, [&](std::size_t index, const JsonNode& member) { readers[index](member, out, texts); });
  node.requireKeys(keys, seen, requiredKeysOf<Record>());
}

// The Record a stored one holds, built anew.
template <DescribedRecord Record>
Record expandStored(const Stored<Record>& slots, const TextStore& texts) {
  Record out;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (stored::expandSlot(out.*(std::get<I>(Record::fields()).member), std::get<I>(slots), texts),
     ...);
  }
  (std::make_index_sequence<stored::fieldCount<Record>>());
  return out;
}

}  // namespace lookbook::core
