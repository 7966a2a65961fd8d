/*
 * Keeps one process-wide set of surface attributes: the struct's defaults stand until a set call,
 * and later readers get a copy.
 */
#include "engine/application.h"

namespace engine {

namespace {

SurfaceAttributes requestedAttributes;

}  // namespace

void Application::setSurfaceAttributes(SurfaceAttributes attributes) {
    requestedAttributes = attributes;
}

SurfaceAttributes Application::surfaceAttributes() {
    return requestedAttributes;
}

}  // namespace engine
