// The test-only helper library behind org.lasertap.test.TestSurface: an EGL context on Mesa's
// software rasteriser, current on the calling (render) thread, standing in for a phone's GL
// surface.

#include <jni.h>

#include <cstdio>
#include <vector>

#include "gles/egl_context.h"

extern "C" {

JNIEXPORT jlong JNICALL Java_org_lasertap_test_TestSurface_create(JNIEnv*, jclass, jint width,
                                                                  jint height) {
    auto* context = new gles_test::EglContext(width, height);
    if (!context->ok()) {
        std::fprintf(stderr, "test surface: %s\n", context->error().c_str());
        delete context;
        return 0;
    }
    return reinterpret_cast<jlong>(context);
}

JNIEXPORT jbyteArray JNICALL Java_org_lasertap_test_TestSurface_pixels(JNIEnv* env, jclass,
                                                                       jlong surface) {
    auto* context = reinterpret_cast<gles_test::EglContext*>(surface);
    if (!context) {
        return nullptr;
    }
    const std::vector<std::uint8_t> pixels = context->pixels();
    jbyteArray array = env->NewByteArray(static_cast<jsize>(pixels.size()));
    if (array) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(pixels.size()),
                                reinterpret_cast<const jbyte*>(pixels.data()));
    }
    return array;
}

JNIEXPORT void JNICALL Java_org_lasertap_test_TestSurface_destroy(JNIEnv*, jclass, jlong surface) {
    delete reinterpret_cast<gles_test::EglContext*>(surface);
}

}  // extern "C"
