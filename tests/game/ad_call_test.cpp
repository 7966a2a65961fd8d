// The host calls: each operation reaches its own call of the installed host bridge, once; without
// a bridge they do nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_call_jni.h"
#include "ads/host_bridge.h"
#include "support/fake_services.h"

namespace {

TEST(AdCall, EachOperationReachesItsOwnHostCallOnce) {
    testing_support::FakeServices services;
    struct Case {
        const char* what;
        void (*operation)();
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"full-screen ad", AdCall_Jni::showFullScreenAd, {"showInterstitial"}},
        {"back key", AdCall_Jni::BackButtonClicked, {"BackButtonClicked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.host.calls.clear();
        c.operation();
        EXPECT_EQ(services.host.calls, c.calls);
    }
}

TEST(AdCall, WithoutAHostBridgeNothingHappens) {
    testing_support::FakeServices services;
    ads::setHostBridge(nullptr);
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::BackButtonClicked();
    EXPECT_TRUE(services.host.calls.empty());
}

}  // namespace
