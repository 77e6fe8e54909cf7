/*
 * Splits a line in one forward pass, copying each run of non-space characters into its own string.
 */
#include "base/Tokenizer.h"

namespace base {

std::vector<std::string> tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && isTokenSpace(line[i])) ++i;
        // Trailing whitespace ends here, so no empty token is added.
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !isTokenSpace(line[i])) ++i;
        tokens.emplace_back(line.substr(start, i - start));
    }
    return tokens;
}

} // namespace base
