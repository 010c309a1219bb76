// Fixed-length, blank-padded text, as the records and files hold names and titles.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace vardolin {

template <int N>
struct FString {
    static constexpr int length = N;
    char c[N];

    // Stores s cut to N characters and padded with blanks on the right.
    void assign(std::string_view s) {
        const std::size_t n = std::min<std::size_t>(s.size(), N);
        std::memcpy(c, s.data(), n);
        std::memset(c + n, ' ', N - n);
    }
    FString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    // The whole field, trailing blanks included.
    std::string_view view() const { return std::string_view(c, N); }
    // The text without trailing blanks (a zero-filled record reads as empty).
    std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '\0')) --n;
        return std::string_view(c, n);
    }
    std::string str() const { return std::string(trimmed()); }
    char first() const { return c[0]; }
};

template <int N>
FString<N> fstr(std::string_view s) {
    FString<N> f;
    f.assign(s);
    return f;
}

}  // namespace vardolin
