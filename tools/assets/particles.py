"""The twinkling star field over the title: a particle description and its star texture."""

import plistlib

import render

TEXTURE = "star_particle.png"
TEXTURE_SIZE = (64, 64)
GL_SRC_ALPHA, GL_ONE = 770, 1

# Gravity mode, almost still stars. Each star fades in from nearly transparent while it shrinks to
# nothing, so it brightens and goes out without popping. The node sits at design (384, 512), the
# emission point; the spread reaches the top of the title (resting at 618, 240 high) and the middle
# of the screen.
STAR_FIELD = {
    "maxParticles": 70,
    "angle": 90.0,
    "angleVariance": 180.0,
    "duration": -1.0,
    "blendFuncSource": GL_SRC_ALPHA,
    "blendFuncDestination": GL_ONE,
    "startColorRed": 0.85, "startColorGreen": 0.9, "startColorBlue": 1.0, "startColorAlpha": 0.1,
    "startColorVarianceRed": 0.15, "startColorVarianceGreen": 0.1,
    "startColorVarianceBlue": 0.0, "startColorVarianceAlpha": 0.1,
    "finishColorRed": 0.8, "finishColorGreen": 0.85, "finishColorBlue": 1.0,
    "finishColorAlpha": 0.9,
    "finishColorVarianceRed": 0.2, "finishColorVarianceGreen": 0.15,
    "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.1,
    "startParticleSize": 22.0, "startParticleSizeVariance": 12.0,
    "finishParticleSize": 0.0, "finishParticleSizeVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 320.0, "sourcePositionVariancey": 220.0,
    "emitterType": 0,
    "gravityx": 0.0, "gravityy": 0.0,
    "speed": 6.0, "speedVariance": 4.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "particleLifespan": 2.4, "particleLifespanVariance": 1.0,
    "rotationStart": 0.0, "rotationStartVariance": 45.0,
    "rotationEnd": 0.0, "rotationEndVariance": 45.0,
    "textureFileName": TEXTURE,
}


def plist_bytes():
    return plistlib.dumps(STAR_FIELD, fmt=plistlib.FMT_XML, sort_keys=True)


def texture_job():
    return TEXTURE, render.template("star_particle.svg"), TEXTURE_SIZE
