// How an address is written into a link of an exported file: what an
// address cannot hold is percent-encoded, escapes already there stay.
#include "app/document/MarkdownText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace folivo {
namespace {

TEST(EncodedAddress, EncodesOnlyWhatAnAddressCannotHold) {
    const struct {
        std::string written;
        std::string encoded;
    } cases[] = {
        {"https://example.com/a%20b", "https://example.com/a%20b"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"issues?q=is%3Aissue+label:\"x y\"", "issues?q=is%3Aissue+label:%22x%20y%22"},
        {"caf\xC3\xA9 caf%C3%A9 caf%c3%a9", "caf%C3%A9%20caf%C3%A9%20caf%c3%a9"},
        {"file:///tmp/a%20b.md#part", "file:///tmp/a%20b.md#part"},
        // A "%" that starts no escape is a character of its own.
        {"100%.md 5%2 %zz %", "100%25.md%205%252%20%25zz%20%25"},
        {"a<b>c\\d^e`f{g|h}i", "a%3Cb%3Ec%5Cd%5Ee%60f%7Bg%7Ch%7Di"},
        {"-._~:/?#[]@!$&'()*+,;=", "-._~:/?#[]@!$&'()*+,;="},
        {std::string("a\tb\nc\x7F\0", 7), "a%09b%0Ac%7F%00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markdown::encodedAddress(c.written), c.encoded) << c.written;
        EXPECT_EQ(markdown::encodedAddress(c.encoded), c.encoded) << c.written;
    }
}

TEST(EncodedAddress, EncodingTwiceChangesNothing) {
    const char alphabet[] = "%%2aFg \xC3\xA9/\\";
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        const std::string once = markdown::encodedAddress(text);
        ASSERT_EQ(markdown::encodedAddress(once), once) << text;
    }
}

}  // namespace
}  // namespace folivo
