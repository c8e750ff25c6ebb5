/*
 * Splits each entry into name and value and returns a pointer into the first whose name matches,
 * copying nothing.
 */
#include "console/files/environment.h"

#include <cstddef>
#include <string_view>

namespace console {

namespace {

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

}  // namespace

const char* find_in_environment(const char* const* environment, std::string_view name) {
    if (environment == nullptr) return nullptr;
    for (const char* const* entry = environment; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // Starting at 1 keeps a leading "=" in the name: "=C:=C:\dir" splits at index 3. An empty
        // entry yields npos.
        const std::size_t equals = variable.find('=', 1);
        if (equals == std::string_view::npos) continue;
        // "NAME=" gives a pointer to its NUL, an empty value distinct from nullptr.
        if (same_name(variable.substr(0, equals), name)) return *entry + equals + 1;
    }
    return nullptr;
}

}  // namespace console
