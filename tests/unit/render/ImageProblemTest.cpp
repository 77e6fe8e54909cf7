/*
 * Passes imageFileProblem a file name and raw bytes and compares the reason it returns, where an
 * empty string means no problem was found. The name's extension, in either case, picks the check.
 */
#include "render/ImageProblem.h"

#include <gtest/gtest.h>

// The reason a picture did not decode, from its bytes.
TEST(ImageProblem, NamesWhyAPictureFileIsNotAPicture) {
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length of 12 keeps the four leading zero bytes, as a string built from the bare
    // literal would end at the first.
    const std::string iend = std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    const std::string jpeg("\xff\xd8\xff\xe0", 4);
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"a.png", "", "empty"},
        {"a.png", "<html><body>", "not a PNG (it starts with 3c 68 74 6d)"},
        {"a.PNG", jpeg + "xx\xff\xd9", "not a PNG (it starts with ff d8 ff e0)"},
        {"a.png", png + "\0\0\0\rIHDR", "truncated (no IEND chunk at the end)"},
        {"a.png", png + "\0\0\0\rIHDR" + iend, ""},
        {"b.jpg", "GIF89a", "not a JPEG (it starts with 47 49 46 38)"},
        {"b.jpg", jpeg + "half", "truncated (no end-of-image marker)"},
        {"b.JPEG", jpeg + "whole\xff\xd9", ""},
        {"c.tga", "anything", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(render::imageFileProblem(c.name, c.bytes), c.problem) << c.name << " " << c.bytes;
}
