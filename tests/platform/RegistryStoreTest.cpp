#include "platform/system/RegistryStore.h"

#include "fakes/TestContext.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryStore, MatchesKeyPathsWithoutCaseAndWithCollapsedSeparators) {
    TestContext t;
    t.SetRegistry(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\n"
        "DataPath=/srv/work\r\n"
        "Version=\"2.1\\0junk\"\r\n");
    const RegistryStore& reg = *t.ctx.services.registry;
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", true},
        {"SOFTWARE\\\\Orvik\\PelmaSolution\\Velmora", true},
        {"software\\orvik\\pelmasolution\\velmora\\", true},
        {"SOFTWARE\\ORVIK\\PelmaSolution", false},
        {"SOFTWARE\\ORVIK\\PelmaSolution\\Sorvel", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.QueryValue(HKEY_LOCAL_MACHINE, c.path, "DataPath").has_value(), c.found) << c.path;
    }
    EXPECT_EQ(*reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "datapath"),
              QByteArray("/srv/work"));
    EXPECT_EQ(*reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "Version"),
              QByteArray("2.1\0junk", 8));
    EXPECT_FALSE(reg.QueryValue(static_cast<std::int32_t>(0x80000001u),
                                "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora", "DataPath"));
    EXPECT_TRUE(reg.KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"));
}

TEST(RegistryStore, AMissingFileHoldsNoKeys) {
    RegistryStore reg("/nonexistent/registry.ini");
    EXPECT_FALSE(reg.KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    EXPECT_FALSE(reg.QueryValue(HKEY_LOCAL_MACHINE, "SOFTWARE", "x"));
}

}  // namespace
