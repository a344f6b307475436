// The files that a text's local pictures show. Places that show one file (a
// photograph referred to many times) share one decoding of it: while it is
// decoded for one place the others wait for it, and once it is in, or found
// to hold no picture, they take what it gave without decoding it again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace folivo {

class PictureFiles {
public:
    PictureFiles() = default;
    // Places whose keys are equal show one file.
    template <typename Key>
    explicit PictureFiles(const std::vector<Key>& keys) {
        std::map<Key, std::uint32_t> numbers;
        for (const Key& key : keys) {
            const auto [found, added] = numbers.try_emplace(key, std::uint32_t(places_.size()));
            if (added) places_.emplace_back();
            files_.push_back(found->second);
            places_[found->second].push_back(files_.size() - 1);
        }
        decoding_.assign(places_.size(), false);
    }

    std::uint32_t fileOf(std::size_t place) const { return files_[place]; }
    // Whether the place's file is being decoded (for it or another place).
    bool isDecoding(std::size_t place) const { return decoding_[files_[place]]; }
    void setDecoding(std::size_t place, bool decoding) { decoding_[files_[place]] = decoding; }
    // Another place of the same file for which `has` holds (one that shows
    // its picture, or found it to hold none).
    template <typename Has>
    std::optional<std::size_t> otherPlace(std::size_t place, Has has) const {
        for (const std::size_t other : places_[files_[place]]) {
            if (other != place && has(other)) return other;
        }
        return std::nullopt;
    }

private:
    std::vector<std::uint32_t> files_;
    std::vector<std::vector<std::size_t>> places_;
    std::vector<bool> decoding_;
};

}  // namespace folivo
