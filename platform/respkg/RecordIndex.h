// A flat hash index of record numbers by a text key that the records themselves hold, so the index keeps
// no copy of any key (4 bytes a slot, at most half full). Plain data; not thread-safe while it is changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace respkg {

class RecordIndex {
public:
    // Empties the index and sizes it for `count` records.
    void reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        slots_.assign(capacity, empty);
    }

    // Adds record `id` under `key`; answers false (and adds nothing) when a record of an equal key is there.
    // `keyOf(id)` gives the key of a record already added.
    template <class KeyOf>
    bool insert(std::uint32_t id, std::string_view key, const KeyOf& keyOf) {
        for (std::size_t slot = start(key);; slot = (slot + 1) & mask()) {
            if (slots_[slot] == empty) {
                slots_[slot] = id;
                return true;
            }
            if (keyOf(slots_[slot]) == key) return false;
        }
    }

    template <class KeyOf>
    std::optional<std::uint32_t> find(std::string_view key, const KeyOf& keyOf) const {
        if (slots_.empty()) return std::nullopt;
        for (std::size_t slot = start(key);; slot = (slot + 1) & mask()) {
            if (slots_[slot] == empty) return std::nullopt;
            if (keyOf(slots_[slot]) == key) return slots_[slot];
        }
    }

private:
    static constexpr std::uint32_t empty = UINT32_MAX;
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t start(std::string_view key) const { return std::hash<std::string_view>{}(key)&mask(); }

    std::vector<std::uint32_t> slots_;
};

} // namespace respkg
