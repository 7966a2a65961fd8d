// The host calls: each resolves its method anew, calls it and releases the class reference.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_call_jni.h"
#include "engine/director.h"
#include "support/fake_services.h"

namespace {

/// Records every lookup with its class path and signature.
class LookupLog : public testing_support::RecordingHost {
  public:
    std::vector<std::string> lookups;
    bool getStaticMethodInfo(engine::StaticMethodInfo& info, const char* classPath,
                             const char* method, const char* signature) override {
        lookups.push_back(std::string(classPath) + "." + method + signature);
        return RecordingHost::getStaticMethodInfo(info, classPath, method, signature);
    }
};

class AdCall : public ::testing::Test {
  protected:
    AdCall() {
        auto installed = services.services();
        installed.host = &host;
        engine::Director::instance().setServices(installed);
    }

    testing_support::FakeServices services;
    LookupLog host;
};

struct CallCase {
    const char* what;
    std::vector<std::string> available;
    std::vector<std::string> calls;
};

TEST_F(AdCall, CallsWhatTheHostHasAndReleasesEveryClassReference) {
    const CallCase cases[] = {
        {"both methods",
         {"showInterstitial", "BackButtonClicked"},
         {"showInterstitial", "BackButtonClicked", "showInterstitial"}},
        {"ads only", {"showInterstitial"}, {"showInterstitial", "showInterstitial"}},
        {"back key only", {"BackButtonClicked"}, {"BackButtonClicked"}},
        {"neither", {}, {}},
    };
    for (const CallCase& c : cases) {
        host.available = c.available;
        host.calls.clear();
        host.lookups.clear();
        AdCall_Jni::showFullScreenAd();
        AdCall_Jni::BackButtonClicked();
        AdCall_Jni::showFullScreenAd();
        EXPECT_EQ(host.calls, c.calls) << c.what;
        EXPECT_EQ(host.liveClassRefs, 0) << c.what;
        // Nothing is cached: every call looks its method up again.
        const std::string activity = AdCall_Jni::kHostActivityClass;
        EXPECT_EQ(host.lookups, (std::vector<std::string>{activity + ".showInterstitial()V",
                                                          activity + ".BackButtonClicked()V",
                                                          activity + ".showInterstitial()V"}))
            << c.what;
    }
}

TEST_F(AdCall, WithoutAHostNothingHappens) {
    engine::Director::instance().setServices({});
    AdCall_Jni::showFullScreenAd();
    AdCall_Jni::BackButtonClicked();
    EXPECT_TRUE(host.lookups.empty());
}

}  // namespace
