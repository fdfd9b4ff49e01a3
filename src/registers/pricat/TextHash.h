#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Hashing for the lookups the import makes once or more per catalogue line. Qt's seeded hash of
// a text shorter than 16 bytes is slow on some processors (over 100 ns a text in virtual
// machines), and catalogue texts are mostly that short; std::hash is not.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(QStringView text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(text.utf16(), std::size_t(text.size())));
    }
    std::size_t operator()(const QString &text) const noexcept { return (*this)(QStringView(text)); }
};

struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const noexcept { return std::hash<std::string_view>{}(bytes); }
};

template <typename T> using TextMap = std::unordered_map<QString, T, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<QString, TextHash, std::equal_to<>>;
template <typename T> using BytesMap = std::unordered_map<std::string, T, BytesHash, std::equal_to<>>;
