// The integer reading of authored data: the whole 32-bit range and nothing else, whatever form
// the number takes in the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataReader.h"

namespace Engine {
namespace {

TEST(DataReader, IntegersOutsideTheRangeOrOfAnotherKindAreRefused) {
    struct Case {
        const char* json;
        std::optional<int> value;  // nullopt: refused with this problem
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"2147483647", 2147483647, nullptr},
        {"-2147483648", -2147483647 - 1, nullptr},
        {"0", 0, nullptr},
        {"2147483648", std::nullopt, "integer 2147483648 is out of range"},
        {"-2147483649", std::nullopt, "integer -2147483649 is out of range"},
        // Above the signed 64-bit range the number is unsigned; it must not wrap round to -1.
        {"18446744073709551615", std::nullopt, "integer 18446744073709551615 is out of range"},
        {"9223372036854775808", std::nullopt, "integer 9223372036854775808 is out of range"},
        {"1.5", std::nullopt, "expected an integer"},
        {"\"7\"", std::nullopt, "expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json node = Json::parse(std::string("{\"n\": ") + c.json + "}");
        const DataReader reader(node, "data/Numbers.json");
        if (c.value) {
            EXPECT_EQ(reader.Get<int>("n"), *c.value);
            continue;
        }
        try {
            reader.Get<int>("n");
            ADD_FAILURE() << "read as a number";
        } catch (const DataError& error) {
            EXPECT_EQ(error.file, "data/Numbers.json");
            EXPECT_EQ(error.field, "n");
            EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.problem;
        }
    }
}

}  // namespace
}  // namespace Engine
