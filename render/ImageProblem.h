#pragma once
// Why a picture file would not decode, told from its bytes, for the line
// that reports the failure: the author learns whether the file is empty,
// is not the format its name says (an HTML page saved as .png), or was cut
// short (a download or copy that stopped).
#include <string>

namespace render {

// "empty", "not a PNG (it starts with 3c 68 74 6d)", "not a JPEG (...)",
// "truncated (no end marker)", or "" when the bytes look whole (the decoder
// then has the reason). name decides the expected format by its extension.
std::string imageFileProblem(const std::string& name, const std::string& bytes);

} // namespace render
