/*
 * Tests a host that lets desktop code register callbacks under a class path, method name and
 * signature, and then look them up and call them as static Java methods. A lookup fills a
 * StaticMethodInfo, which callStaticVoidMethod runs and deleteLocalRef gives back; the count of
 * live class references shows whether the two are paired. The fixture's callbacks append a word to
 * a shared list, so the tests can see which ran, how often and in what order.
 */
#include "platform/host/desktop_host_methods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kActivity = "org/lasertap/game/AppActivity";

class DesktopHostMethodsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.define(kActivity, "showInterstitial", "()V", [this] { calls.emplace_back("ad"); });
        host.define(kActivity, "BackButtonClicked", "()V", [this] { calls.emplace_back("back"); });
    }
    platform::DesktopHostMethods host;
    std::vector<std::string> calls;
};

TEST_F(DesktopHostMethodsTest, LookupCallsTheMatchingMethodAndReleasesItsClass) {
    engine::StaticMethodInfo info;
    ASSERT_TRUE(host.getStaticMethodInfo(info, kActivity, "BackButtonClicked", "()V"));
    EXPECT_EQ(host.liveClassRefs(), 1);
    host.callStaticVoidMethod(info);
    // A call does not use up the lookup, so the same info can be called until its reference is
    // deleted.
    host.callStaticVoidMethod(info);
    EXPECT_EQ(calls, (std::vector<std::string>{"back", "back"}));
    host.deleteLocalRef(info);
    EXPECT_EQ(host.liveClassRefs(), 0);
}

TEST_F(DesktopHostMethodsTest, LookupsHeldAtOnceAreCountedAndCallTheirOwnMethod) {
    engine::StaticMethodInfo ad;
    engine::StaticMethodInfo back;
    ASSERT_TRUE(host.getStaticMethodInfo(ad, kActivity, "showInterstitial", "()V"));
    ASSERT_TRUE(host.getStaticMethodInfo(back, kActivity, "BackButtonClicked", "()V"));
    EXPECT_EQ(host.liveClassRefs(), 2);
    host.callStaticVoidMethod(ad);
    host.callStaticVoidMethod(back);
    EXPECT_EQ(calls, (std::vector<std::string>{"ad", "back"}));
    // Released in the opposite order to the fixture's definitions, with the count going from 2 to
    // 1 to 0; neither release may disturb the other lookup.
    host.deleteLocalRef(back);
    EXPECT_EQ(host.liveClassRefs(), 1);
    host.deleteLocalRef(ad);
    EXPECT_EQ(host.liveClassRefs(), 0);
}

TEST_F(DesktopHostMethodsTest, RedefiningReplacesTheBody) {
    // Uses the same three keys as SetUp. The single entry expected below shows that the old body
    // no longer runs alongside the new one.
    host.define(kActivity, "showInterstitial", "()V", [this] { calls.emplace_back("new ad"); });
    engine::StaticMethodInfo info;
    ASSERT_TRUE(host.getStaticMethodInfo(info, kActivity, "showInterstitial", "()V"));
    host.callStaticVoidMethod(info);
    host.deleteLocalRef(info);
    EXPECT_EQ(calls, (std::vector<std::string>{"new ad"}));
}

// Each row changes one part of a defined method and keeps the rest valid, so a failure points at
// the part that was not compared. Names are case-sensitive, and a null method name must be refused
// without being read.
TEST_F(DesktopHostMethodsTest, LookupFailsUnlessClassMethodAndSignatureAllMatch) {
    struct Case {
        const char* name;
        const char* classPath;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"missing method", kActivity, "showBanner", "()V"},
        {"wrong signature", kActivity, "showInterstitial", "(I)V"},
        {"wrong class", "org/lasertap/game/Other", "showInterstitial", "()V"},
        {"method name case", kActivity, "showinterstitial", "()V"},
        {"null method", kActivity, nullptr, "()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh info for each row, so nothing from an earlier lookup can be called by mistake.
        engine::StaticMethodInfo info;
        EXPECT_FALSE(host.getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        EXPECT_EQ(host.liveClassRefs(), 0);
        // What a caller that ignores the result then does must stay harmless.
        host.callStaticVoidMethod(info);
        host.deleteLocalRef(info);
        // Deleting after a failed lookup must leave the count at 0 and not take it to -1.
        EXPECT_EQ(host.liveClassRefs(), 0);
    }
    // Shows that none of the calls made after failed lookups reached a callback.
    EXPECT_TRUE(calls.empty());
}

}  // namespace
