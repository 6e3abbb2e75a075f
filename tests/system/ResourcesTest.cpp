/*
 * Looks up embedded bytes by case-sensitive name: an absent name gives false or an empty result
 * from the two querying functions, while loading it throws.
 */
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/Exceptions.h"

namespace corvane::test {
namespace {

TEST(Resources, EmbeddedBytesAreFoundByExactName)
{
    const auto bytes = LoadResource("GREETING");
    // The length is passed because the bytes need not end in a null.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "hello, resources\n");
    EXPECT_FALSE(HasResource("greeting"));
    EXPECT_TRUE(FindResource("MISSING").empty());
}

TEST(Resources, AMissingResourceIsAnErrorNamingIt)
{
    try {
        LoadResource("TFORM9");
        // Without this, a load that threw nothing would let the test pass.
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TFORM9 not found");
    }
}

} // namespace
} // namespace corvane::test
